/*
 * Maps each link kind to its text and its lifetime, and text back to a kind.
 */
#include "server/auth/link_kind.h"

namespace auth {

QString linkKindText(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Recovery:
        return QStringLiteral("recovery");
    case LinkKind::Invite:
        return QStringLiteral("invite");
    }
    // Reaching this is undefined behaviour, so a new kind needs its own case above.
    Q_UNREACHABLE();
}

// The match is exact and case-sensitive: "Invite" gives nothing.
std::optional<LinkKind> linkKindFromText(const QString &text)
{
    if (text == u"recovery")
        return LinkKind::Recovery;
    if (text == u"invite")
        return LinkKind::Invite;
    return std::nullopt;
}

std::chrono::milliseconds linkValidity(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Recovery:
        return std::chrono::hours(1);
    case LinkKind::Invite:
        return std::chrono::hours(24 * 7);
    }
    Q_UNREACHABLE();
}

} // namespace auth
