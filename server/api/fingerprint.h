#pragma once

#include "core/domain/json.h"
#include "server/http/request.h"

#include <QString>

// What makes two keyed writes "the same request": method, path without the
// query, and the SHA-256 of the body's canonical JSON (object keys sorted,
// no blanks), so key order and spacing never tell two sends apart.
namespace server {

std::string canonicalJson(const Json &value);
QString requestFingerprint(Method method, const std::string &path, const Json &body);

} // namespace server
