#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QByteArrayView>

// Compact JSON Web Tokens signed with HMAC-SHA256 (HS256). This layer knows
// only the envelope: header, payload object and signature. What the claims
// must say is the business of the token kinds built on it (access_token.h).
namespace auth {

// header.payload.signature, each base64url; the header is
// {"alg":"HS256","typ":"JWT"}. `payload` must be a JSON object.
QByteArray signJwt(const Json &payload, QByteArrayView secret);

enum class JwtFailure {
    None,
    Malformed,   // not three base64url segments of JSON objects
    Algorithm,   // header names anything but HS256 ("none" included)
    Signature,   // signature does not match the secret
};

struct JwtCheck
{
    JwtFailure failure = JwtFailure::None;
    Json payload;   // the payload object, only when failure is None

    bool ok() const { return failure == JwtFailure::None; }
};

// Checks the envelope and the signature (in constant time); claims are not
// looked at.
JwtCheck verifyJwt(QByteArrayView token, QByteArrayView secret);

} // namespace auth
