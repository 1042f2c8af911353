#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of the per-menu icon colours: a side-bar menu label and its colour
// text ("#RRGGBB", or whatever was stored; not judged here).
struct IconColorRow
{
    QString label;
    QString color;

    friend bool operator==(const IconColorRow &, const IconColorRow &) = default;
};

// The rows of a stored text "Clientes=#FF3B30; Simulador=#34C759": pieces are
// split at ";"; a piece without "=" or with an empty label is dropped; the
// label is the text before the first "=", the colour the text after the last
// one, both trimmed. Order and repeated labels are kept.
QList<IconColorRow> parseIconColorRows(const QString &text);

// The rows as stored: "label=colour" joined by "; ".
QString formatIconColorRows(const QList<IconColorRow> &rows);

// The row "Adicionar menu" appends: the first of `menuLabels` that no row
// uses yet (the first label when every one is used), with #007AFF.
IconColorRow nextIconColorRow(const QList<IconColorRow> &rows, const QStringList &menuLabels);
