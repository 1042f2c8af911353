/*
 * Gives names to the colours that widgets paint with. Most are read straight from a QPalette role,
 * some of them borrowed: the tooltip roles hold the inverse surface pair and BrightText the error
 * colour. The others are fixed values, several chosen by isDark().
 */
#include "core/widgets/widget_palette.h"

#include <cmath>

namespace widget_palette {

bool isDark(const QPalette &palette)
{
    // Told by the text colour: panel windows clear their own background
    // (a transparent Window role), while the text keeps the theme's ink.
    return palette.color(QPalette::WindowText).lightness() >= 128;
}

QColor primary(const QPalette &palette) { return palette.color(QPalette::Highlight); }
QColor onPrimary(const QPalette &palette) { return palette.color(QPalette::HighlightedText); }
QColor surface(const QPalette &palette) { return palette.color(QPalette::Base); }
QColor surfaceContainerLow(const QPalette &palette) { return palette.color(QPalette::AlternateBase); }
QColor onSurface(const QPalette &palette) { return palette.color(QPalette::WindowText); }
QColor onSurfaceVariant(const QPalette &palette) { return palette.color(QPalette::PlaceholderText); }
QColor outlineVariant(const QPalette &palette) { return palette.color(QPalette::Mid); }
QColor inverseSurface(const QPalette &palette) { return palette.color(QPalette::ToolTipBase); }
QColor onInverseSurface(const QPalette &palette) { return palette.color(QPalette::ToolTipText); }
QColor error(const QPalette &palette) { return palette.color(QPalette::BrightText); }
QColor accentText(const QPalette &palette) { return palette.color(QPalette::Link); }
QColor ink2(const QPalette &palette) { return isDark(palette) ? QColor(0xD1, 0xD1, 0xD6) : QColor(0x3A, 0x3A, 0x3C); }
QColor destructiveRed() { return QColor(0xFF, 0x3B, 0x30); }

QColor withOpacity(QColor color, double opacity)
{
    // Replaces the colour's existing alpha instead of multiplying it; out-of-range opacities are
    // clamped.
    color.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return color;
}

double luminance(const QColor &color)
{
    // Undoes the sRGB gamma, because the weights below apply to linear light. The result runs from
    // 0 for black to 1 for white and ignores alpha.
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

QColor readableOn(const QColor &background)
{
    // Pure green has luminance 0.7152 and gets black text; pure red has 0.2126 and gets white.
    return luminance(background) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor panelFill(const QPalette &palette)
{
    // Panels depend on the palette just for the dark or light choice, not for the shade itself.
    return isDark(palette) ? QColor(0x2C, 0x2C, 0x2E) : QColor(Qt::white);
}

QColor panelBorder(const QPalette &palette)
{
    return isDark(palette) ? QColor(0x38, 0x38, 0x3A) : QColor(0xE5, 0xE5, 0xEA);
}

} // namespace widget_palette
