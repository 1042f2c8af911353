#pragma once

#include "app/theme/fluent_tokens.h"

#include <QRectF>
#include <optional>

class QPainter;

// The outline of a text field: a rounded rectangle that is drawn whole even
// while a label floats on it (no gap is cut for the label). The gap padding is
// kept for callers that lay a label over the line.
struct FieldBorder
{
    double radius = 10;
    BorderLine side{QColor(Qt::transparent), 1};
    double gapPadding = 4;

    // The mix of two field borders: sides and radii mixed, still a field border.
    static FieldBorder lerp(const FieldBorder &from, const FieldBorder &to, double t);
    // Side width and radius multiplied by `factor`.
    FieldBorder scaled(double factor) const;
    // The same radius, with `side` when one is given.
    FieldBorder copyWith(std::optional<BorderLine> side) const;

    void paint(QPainter &painter, const QRectF &rect) const;

    friend bool operator==(const FieldBorder &, const FieldBorder &) = default;
};
