#pragma once

#include "app/theme/icon_glyph.h"

#include <QString>

// A work area the search dialog can open: a section of the workspace with
// its icon, route key and title.
struct SearchArea
{
    IconGlyph icon;
    QString path;
    QString title;
};

// What the dialog answers: the route to open and the text for the page's
// search box (empty for an area).
struct SearchAnswer
{
    QString path;
    QString query;

    friend bool operator==(const SearchAnswer &, const SearchAnswer &) = default;
};
