/*
 * Turns a window width into width classes, and those classes plus the route into the parts the top
 * bar shows, without touching a widget.
 */
#include "features/workspace/presentation/chrome/top_bar_layout.h"

TopBarWidths TopBarWidths::of(int width)
{
    // The classes overlap: 500 is both compact and narrow, 600 only compact, 720 none of the
    // three, and 1000 is already wide.
    return TopBarWidths{width < 720, width < 520, width >= 1000, width};
}

TopBarLayout topBarLayout(const QString &route, const TopBarWidths &widths)
{
    const bool home = route == QStringLiteral("dashboard");
    TopBarLayout layout;
    if (!home)
        layout.home = widths.narrow ? HomeButton::icon : HomeButton::text;
    // The dashboard greets the user itself in a wide window.
    layout.title = !widths.narrow && !(home && widths.wide);
    layout.inlineSearch = widths.width >= inlineSearchWidth;
    layout.collections = !widths.compact;
    layout.themeMenu = !widths.narrow;
    layout.accountGap = widths.compact ? 4 : 12;
    layout.drawerButton = !widths.wide;
    layout.leadingInset = widths.wide ? 24 : 8;
    return layout;
}
