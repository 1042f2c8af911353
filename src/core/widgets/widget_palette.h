#pragma once

#include <QColor>
#include <QPalette>

// The design roles the shared widgets paint with, read from the application
// palette that the theme installs, so that core widgets follow light, dark
// and brand colours without linking the theme:
//   primary              Highlight
//   on-primary           HighlightedText
//   surface              Base
//   surface-container-low AlternateBase
//   on-surface           WindowText
//   on-surface-variant   PlaceholderText
//   outline-variant      Mid
//   inverse-surface      ToolTipBase
//   on-inverse-surface   ToolTipText
//   error                BrightText
//   accent text          Link
namespace widget_palette {

bool isDark(const QPalette &palette);
QColor primary(const QPalette &palette);
QColor onPrimary(const QPalette &palette);
QColor surface(const QPalette &palette);
QColor surfaceContainerLow(const QPalette &palette);
QColor onSurface(const QPalette &palette);
QColor onSurfaceVariant(const QPalette &palette);
QColor outlineVariant(const QPalette &palette);
QColor inverseSurface(const QPalette &palette);
QColor onInverseSurface(const QPalette &palette);
// The theme's error colour (validation messages, load failures).
QColor error(const QPalette &palette);
// Brand-coloured text: the primary colour, lightened in the dark theme.
QColor accentText(const QPalette &palette);
// The secondary ink of icons and secondary controls (#3A3A3C, #D1D1D6 dark).
QColor ink2(const QPalette &palette);
// The fixed red of destructive actions and of the error kind.
QColor destructiveRed();

// `color` with its alpha set to `opacity` (0..1) of opaque.
QColor withOpacity(QColor color, double opacity);

// Relative luminance (0 black .. 1 white) of the colour, linearised sRGB.
double luminance(const QColor &color);
// Black or white, whichever reads on `background`.
QColor readableOn(const QColor &background);

// The dialog panel colours of the feedback and alert dialogs.
QColor panelFill(const QPalette &palette);
QColor panelBorder(const QPalette &palette);

} // namespace widget_palette
