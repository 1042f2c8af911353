#pragma once

#include "app/brand/brand_visuals.h"

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

// A linear gradient described independently of any size: the colours spread
// evenly from `begin` to `end`, both given as alignments within the area
// (-1 is the left or top edge, 0 the middle, 1 the right or bottom edge).
struct SidebarGradient
{
    QList<QColor> colors;
    QPointF begin;
    QPointF end;

    // The gradient laid over `area`.
    QLinearGradient over(const QRectF &area) const;

    friend bool operator==(const SidebarGradient &, const SidebarGradient &) = default;
};

// The resolved colours of the side bar for the institution's choice of style.
struct SidebarSkin
{
    std::optional<QColor> background;        // solid background; none with a gradient
    std::optional<SidebarGradient> gradient;
    QColor foreground;                       // labels
    QColor secondaryForeground;              // secondary text
    QColor accent;                           // entry icons
    QColor selectedFill;                     // behind the selected entry
    QColor hoverFill;                        // behind a hovered entry

    // The skin for the appearance settings `visuals`, the brand's `accent`
    // colour and the brightness. "Cor sólida" and "Gradiente" colour the bar;
    // any other style gives the neutral system look.
    static SidebarSkin of(const BrandVisuals &visuals, const QColor &accent, bool dark);

    // The lowest and highest intensity of the bar's colour over the neutral base.
    static constexpr double minimumIntensity = 0.4;
    static constexpr double maximumIntensity = 1.0;
};
