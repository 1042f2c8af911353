#include "features/notifications/presentation/notification_icons.h"

namespace notification_icons {

IconGlyph bell() { return fluentRegular(0xF115); }
IconGlyph unread() { return fluentRegular(0xF527); }
IconGlyph history() { return fluentRegular(0xF47F); }
IconGlyph archive() { return fluentRegular(0xF13A); }
IconGlyph restore() { return fluentRegular(0xE069); }
IconGlyph refresh() { return fluentRegular(0xF13E); }
IconGlyph close() { return fluentRegular(0xF36A); }
IconGlyph error() { return fluentRegular(0xF3F2); }
IconGlyph check() { return fluentRegular(0xF295); }

IconGlyph forKind(NotificationIconKind kind)
{
    switch (kind) {
    case NotificationIconKind::Warning:
        return fluentRegular(0xF86A);
    case NotificationIconKind::Document:
        return fluentRegular(0xF379);
    case NotificationIconKind::Check:
        break;
    }
    return check();
}

IconGlyph forCategory(const QString &category)
{
    return forKind(notificationIconKind(category));
}

} // namespace notification_icons
