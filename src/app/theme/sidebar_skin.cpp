/*
 * Turns the appearance settings into the side bar's final colours. SidebarSkin::of either returns
 * the neutral system look or mixes the chosen colours into a light or dark base, then derives
 * text, icon and highlight colours from how bright the result is. Gradients stay size-independent
 * until over() places them on a real area.
 */
#include "app/theme/sidebar_skin.h"

#include "app/theme/color_rules.h"
#include "app/theme/sidebar_presets.h"

#include <algorithm>

namespace {

const QColor lightBase(0xF0, 0xF0, 0xF3);
const QColor darkBase(0x15, 0x15, 0x17);
const QColor darkText(0x1D, 0x1D, 0x1F);

SidebarSkin systemSkin(const QColor &accent, bool dark)
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    SidebarSkin skin;
    skin.background = dark ? darkBase : lightBase;
    skin.foreground = dark ? QColor(0xF5, 0xF5, 0xF7) : darkText;
    skin.secondaryForeground = dark ? QColor(0x98, 0x98, 0x9D) : QColor(0x6E, 0x6E, 0x73);
    skin.accent = dark ? lerpColor(accent, white, 0.25) : accent;
    skin.selectedFill = dark ? atPercent(white, 10) : atPercent(black, 7.5);
    skin.hoverFill = dark ? atPercent(white, 5) : atPercent(black, 4);
    return skin;
}

QList<QColor> sourceColors(const BrandVisuals &visuals)
{
    // A custom gradient needs two colours. With fewer, "Personalizado" is looked up as a preset
    // name, matches none and ends as the first preset.
    if (visuals.sidebarGradient == QStringLiteral("Personalizado") && visuals.gradientColors.size() >= 2)
        return visuals.gradientColors;
    return sidebarPreset(visuals.sidebarGradient).colors;
}

std::pair<QPointF, QPointF> direction(const QString &name)
{
    if (name == QStringLiteral("Horizontal"))
        return {QPointF(-1, 0), QPointF(1, 0)};
    if (name == QStringLiteral("Diagonal"))
        return {QPointF(-1, -1), QPointF(1, 1)};
    // Any other name, an empty one included, runs from top to bottom.
    return {QPointF(0, -1), QPointF(0, 1)};
}

} // namespace

QLinearGradient SidebarGradient::over(const QRectF &area) const
{
    // Maps -1..1 onto the area around its centre: in a 200 by 100 area at the origin, (-1, 0)
    // becomes (0, 50).
    const auto at = [&area](const QPointF &alignment) {
        return QPointF(area.center().x() + alignment.x() * area.width() / 2,
                       area.center().y() + alignment.y() * area.height() / 2);
    };
    QLinearGradient linear(at(begin), at(end));
    const qsizetype count = colors.size();
    // Three colours land at 0, 0.5 and 1. A single colour is put at 0, which avoids dividing by
    // zero.
    for (qsizetype index = 0; index < count; ++index)
        linear.setColorAt(count == 1 ? 0.0 : double(index) / double(count - 1), colors.at(index));
    return linear;
}

SidebarSkin SidebarSkin::of(const BrandVisuals &visuals, const QColor &accent, bool dark)
{
    const bool solid = visuals.sidebarStyle == QStringLiteral("Cor sólida");
    const bool gradient = visuals.sidebarStyle == QStringLiteral("Gradiente");
    if (!solid && !gradient)
        return systemSkin(accent, dark);

    const QColor base = dark ? darkBase : lightBase;
    // A stored intensity of 0.1 is raised to 0.4, so the chosen colour stays noticeable over the
    // base.
    const double intensity = std::clamp(visuals.sidebarIntensity, minimumIntensity, maximumIntensity);
    QList<QColor> colors;
    if (gradient) {
        for (const QColor &source : sourceColors(visuals))
            colors.append(lerpColor(base, source, intensity));
    } else {
        colors.append(lerpColor(base, visuals.sidebarColor, intensity));
    }

    // Measured on the mixed colours, not the chosen ones, since those are what the text sits on.
    // The list has at least one colour in either branch, so the division below is defined.
    double luminance = 0;
    for (const QColor &color : colors)
        luminance += relativeLuminance(color);
    luminance /= double(colors.size());
    // One text colour serves the whole bar: stops of luminance 0.6 and 0.2 average 0.4, which
    // gives white text.
    const bool darkTextOnBar = luminance > 0.45;
    const QColor text = darkTextOnBar ? darkText : QColor(Qt::white);

    SidebarSkin skin;
    if (colors.size() == 1) {
        skin.background = colors.first();
    } else {
        const auto [begin, end] = direction(visuals.gradientDirection);
        skin.gradient = SidebarGradient{colors, begin, end};
    }
    skin.foreground = text;
    skin.secondaryForeground = atPercent(text, 66);
    skin.accent = atPercent(text, 92);
    skin.selectedFill = atPercent(text, darkTextOnBar ? 10 : 20);
    skin.hoverFill = atPercent(text, darkTextOnBar ? 6 : 10);
    return skin;
}
