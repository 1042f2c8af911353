/*
 * Converts the icon colours between their stored text and a list of rows, and picks the row to add
 * next. An empty text gives no rows, since its single piece has no "=".
 */
#include "features/settings/presentation/fields/icon_color_rows.h"

#include <algorithm>

QList<IconColorRow> parseIconColorRows(const QString &text)
{
    QList<IconColorRow> rows;
    for (const QString &piece : text.split(QLatin1Char(';'))) {
        const qsizetype firstEquals = piece.indexOf(QLatin1Char('='));
        if (firstEquals < 0)
            continue;
        const QString label = piece.left(firstEquals).trimmed();
        if (label.isEmpty())
            continue;
        // With "A=x=#111" the label is "A" and the colour "#111"; formatting it again writes
        // "A=#111". A piece "A=" is kept with an empty colour.
        rows.append({label, piece.mid(piece.lastIndexOf(QLatin1Char('=')) + 1).trimmed()});
    }
    return rows;
}

QString formatIconColorRows(const QList<IconColorRow> &rows)
{
    QStringList pieces;
    for (const IconColorRow &row : rows)
        pieces.append(row.label + QLatin1Char('=') + row.color);
    return pieces.join(QStringLiteral("; "));
}

IconColorRow nextIconColorRow(const QList<IconColorRow> &rows, const QStringList &menuLabels)
{
    const QString fallback = menuLabels.isEmpty() ? QString() : menuLabels.first();
    for (const QString &label : menuLabels) {
        const bool used = std::any_of(rows.begin(), rows.end(), [&](const IconColorRow &row) { return row.label == label; });
        if (!used)
            return {label, QStringLiteral("#007AFF")};
    }
    // Without menu labels the row has an empty label, which parsing drops again.
    return {fallback, QStringLiteral("#007AFF")};
}
