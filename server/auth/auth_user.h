#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One account of the authentication stand-in. Organisations and memberships
// are not its business: one auth user may belong to several organisations.
namespace auth {

struct AuthUser
{
    QString id;              // v4 UUID, the "sub" of its tokens
    QString email;           // as normalizedEmail() gives it
    QString name;            // user_metadata.name
    bool hasPassword = false;// false for an invited user who has not chosen one
    std::optional<QDateTime> emailConfirmedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
};

// Surrounding blanks trimmed and lower-cased: e-mail addresses are compared
// case-insensitively everywhere in this service.
QString normalizedEmail(const QString &email);

} // namespace auth

namespace auth {

// A text bound to SQL: a null QString would be stored as NULL, so an absent
// text becomes the empty one.
inline QString boundText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace auth
