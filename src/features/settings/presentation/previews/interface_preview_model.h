#pragma once

#include "app/brand/brand_visuals.h"
#include "core/domain/json.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

// What the miniature application window shows, read from a settings draft:
// the snapped brand colours, light or dark, the font, the density and the
// side-bar skin settings. Pure values; nothing here paints.
struct InterfacePreviewModel
{
    QColor primary;            // "primaryColor" snapped to the nearest named accent
    QColor accent;             // "accentColor", the same way
    QColor menuColor;          // "sidebarColor", the same way
    bool dark = false;
    double fontScale = 1.0;    // "fontScale" / 100, not clamped
    QString fontFamily;
    QColor onPrimary;          // black or white, whichever reads on primary
    QColor windowBackground;
    QColor card;
    QColor border;
    QColor ink;
    QColor mutedInk;
    QColor softFill;
    int gap = 14;              // by "density"
    QString institutionTitle;
    QString sidebarStyle;
    QString gradientName;
    double intensity = 1.0;    // "sidebarIntensity" / 100

    // Inside the content area, on every side.
    int innerMargin() const { return gap + 4; }
    // Only the four side-bar skin fields differ from the defaults.
    BrandVisuals skinVisuals() const;
};

// `screenIsDark`: the theme the settings screen itself shows, which "Sistema"
// follows.
InterfacePreviewModel interfacePreviewModel(const Json &draft, bool screenIsDark);

// One text style of the preview: the size times the font scale, the weight,
// letter spacing -0.5 from size 20 and -0.1 below, the draft's family.
struct PreviewTextStyle
{
    double pixels = 0;
    QFont::Weight weight = QFont::Normal;
    double letterSpacing = 0;
    QString family;

    QFont font() const;
};
PreviewTextStyle previewTextStyle(const InterfacePreviewModel &model, double size,
                                  QFont::Weight weight = QFont::Normal);

// Where the parts of the preview stand in a box of `area`: the side bar from
// 460 wide (a null rectangle below), and the content area inset by the inner
// margin.
struct InterfacePreviewGeometry
{
    QRectF sidebar;
    QRectF content;

    bool hasSidebar() const { return !sidebar.isNull(); }
};
InterfacePreviewGeometry interfacePreviewGeometry(const InterfacePreviewModel &model, const QSizeF &area);

inline constexpr double previewSidebarMinimumWidth = 460;
inline constexpr double previewSidebarWidth = 176;
