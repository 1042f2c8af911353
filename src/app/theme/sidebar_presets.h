#pragma once

#include <QColor>
#include <QList>
#include <QString>

struct SidebarPreset
{
    QString name;
    QList<QColor> colors;   // first to last
};

// The named colour sets of the side bar, in the order the settings offer them.
const QList<SidebarPreset> &sidebarPresets();

// The preset called `name`, or "Oceano" when there is none of that name.
const SidebarPreset &sidebarPreset(const QString &name);
