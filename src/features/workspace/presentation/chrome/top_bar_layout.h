#pragma once

#include <QString>

// The width classes the page hands the top bar.
struct TopBarWidths
{
    bool compact = false;   // narrower than 720
    bool narrow = false;    // narrower than 520
    bool wide = true;       // at least 1000: the side bar is docked
    int width = 1280;

    // The classes of a window `width` wide.
    static TopBarWidths of(int width);
};

// How the way home is offered.
enum class HomeButton { none, text, icon };

// What the top bar shows for a route in a window of given widths.
struct TopBarLayout
{
    HomeButton home = HomeButton::none;
    bool title = true;
    bool inlineSearch = false;   // else the magnifier button
    bool collections = true;
    bool themeMenu = true;
    int accountGap = 12;
    bool drawerButton = false;
    int leadingInset = 24;
};

// The inline search field needs a window at least this wide.
inline constexpr int inlineSearchWidth = 1280;

TopBarLayout topBarLayout(const QString &route, const TopBarWidths &widths);
