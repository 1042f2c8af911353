#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>

// The fixed description of one credit process route: what its header says,
// its main action, its icon (a code point of the regular Fluent font) and
// colour, and the values its status filter offers after "Todos".
struct StageMeta
{
    QString route;
    QString title;
    QString description;
    QString actionLabel;
    char32_t icon = 0;
    QRgb color = 0;
    // Empty on "credit-status": that route's list has a filter of its own.
    QStringList filters;
};

// The entry of `route`; a route the table lacks gets the "financing" entry.
const StageMeta &stageMetaFor(const QString &route);
