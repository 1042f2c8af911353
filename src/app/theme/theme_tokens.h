#pragma once

#include <QColor>

// The design tokens of one brightness, from which every colour of the theme
// is taken.
struct ThemeTokens
{
    QColor primary;      // the brand colour
    QColor onPrimary;    // text and marks on `primary`
    QColor accent;       // the institution's accent colour
    QColor soft;         // pale brand tint behind selected content
    QColor bg;           // page background
    QColor surface;      // cards
    QColor line;         // hairlines, dividers
    QColor ink;          // main text
    QColor ink2;         // icons, secondary controls
    QColor muted;        // secondary text
    QColor fill;         // neutral control fill
    QColor field;        // input fill
    QColor fieldEdge;    // resting input border
    QColor elevated;     // dialogs, menus, sheets
    QColor accentText;   // brand-coloured text
};
