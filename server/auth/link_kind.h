#pragma once

#include <QString>
#include <chrono>
#include <optional>

// The kinds of one-time link this service mails, and how long each stays
// valid.
namespace auth {

enum class LinkKind { Recovery, Invite };

// "recovery" or "invite": the link's `type` and the kind stored with it.
QString linkKindText(LinkKind kind);
std::optional<LinkKind> linkKindFromText(const QString &text);

// Recovery one hour, invitation seven days.
std::chrono::milliseconds linkValidity(LinkKind kind);

} // namespace auth
