#pragma once

#include "app/theme/icon_glyph.h"

#include <QList>
#include <QString>
#include <QStringList>

// The two styles of a menu entry's icon.
struct MenuIconPair
{
    IconGlyph regular;
    IconGlyph filled;

    friend bool operator==(const MenuIconPair &, const MenuIconPair &) = default;
};

struct MenuIconEntry
{
    QString label;
    MenuIconPair icons;
};

// Every menu label of the side bar with its icons, in menu order. Labels that
// mean the same thing share a pair; a few use one glyph in both styles.
const QList<MenuIconEntry> &menuIconTable();

// The icon of `label` (exact, case-sensitive match): the filled one when
// `filled`, else the regular one; `fallback` for a label not in the table.
IconGlyph menuIcon(const QString &label, const IconGlyph &fallback, bool filled);

// The labels of the table, in table order.
QStringList menuLabels();
