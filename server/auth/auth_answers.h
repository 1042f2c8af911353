#pragma once

#include "core/domain/json.h"
#include "server/auth/auth_sessions.h"
#include "server/auth/auth_user.h"

// The answer shapes of the hosted service's protocol that clients read.
namespace auth {

// {"id","aud":"authenticated","role":"authenticated","email",
//  "email_confirmed_at","created_at","updated_at","app_metadata":{},
//  "user_metadata":{"name"}}
Json userAnswer(const AuthUser &user);

// {"access_token","token_type":"bearer","expires_in","expires_at",
//  "refresh_token","user"}: the token endpoint's answer and the "session"
// of the registration answer.
Json tokenAnswer(const TokenPair &tokens, const AuthUser &user);

// {"code": status, "error_code": code, "msg": text}
Json errorAnswer(int status, const char *errorCode, const QString &message);

} // namespace auth
