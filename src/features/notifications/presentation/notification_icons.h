#pragma once

#include "app/theme/icon_glyph.h"
#include "features/notifications/domain/notification_state.h"

#include <QString>

// The glyphs of the notification pieces (Fluent System Icons, regular).
namespace notification_icons {

IconGlyph bell();
IconGlyph unread();
IconGlyph history();
IconGlyph archive();
IconGlyph restore();
IconGlyph refresh();
IconGlyph close();
IconGlyph error();
IconGlyph check();

// A warning for overdue loans and compliance, a document for documents and
// approvals, a check mark for anything else.
IconGlyph forCategory(const QString &category);
IconGlyph forKind(NotificationIconKind kind);

} // namespace notification_icons
