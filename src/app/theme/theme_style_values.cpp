/*
 * Builds the table of names and ready-to-use text that the style sheet templates are filled from.
 * Colours are turned into style sheet notation, state layers are blended into their backgrounds,
 * and sizes are adjusted for density or font scale and rounded to whole pixels. All of it is
 * computed from the builder on each call, and nothing is kept between calls. The keys are a
 * contract with the templates, so renaming one means changing both sides.
 */
#include "app/theme/theme_style_values.h"

#include "app/theme/color_rules.h"
#include "app/theme/theme_builder.h"

namespace {

// Rounds to whole pixels, so nearby sizes can meet: at scale 1, text13_5 gives 14px, the same as
// text14.
QString px(double value)
{
    return QString::number(qRound(value)) + QStringLiteral("px");
}

} // namespace

QHash<QString, QString> themeStyleValues(const ThemeBuilder &builder)
{
    const ThemeTokens &t = builder.tokens();
    const ColorScheme &s = builder.scheme();
    const bool dark = builder.dark();
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    QHash<QString, QString> v;
    const auto color = [&v](const char *name, const QColor &value) {
        v.insert(QLatin1String(name), styleSheetColor(value));
    };
    color("primary", t.primary);
    color("onPrimary", t.onPrimary);
    color("accent", t.accent);
    color("soft", t.soft);
    color("bg", t.bg);
    color("surface", t.surface);
    color("line", t.line);
    color("ink", t.ink);
    color("ink2", t.ink2);
    color("muted", t.muted);
    color("fill", t.fill);
    color("field", t.field);
    color("fieldEdge", t.fieldEdge);
    color("elevated", t.elevated);
    color("accentText", t.accentText);
    color("outline", s.outline);
    color("error", s.error);
    color("transparent", QColor(Qt::transparent));

    // Works on a copy, as the token itself must keep its alpha. The halving matches
    // ThemeBuilder::fieldBorders().
    QColor disabledEdge = t.fieldEdge;
    disabledEdge.setAlpha(disabledEdge.alpha() / 2);
    color("fieldEdgeDisabled", disabledEdge);
    color("focusEdge", atPercent(t.primary, 75));
    color("errorEdge", atPercent(s.error, 65));
    color("hint", atPercent(t.muted, 80));
    color("mutedHalf", atPercent(t.muted, 50));
    color("cardEdge", atPercent(t.line, dark ? 90 : 65));
    color("scrollThumb", atPercent(t.muted, 45));
    color("drawer", dark ? QColor(0x15, 0x15, 0x17) : QColor(0xF0, 0xF0, 0xF3));
    color("sliderInactive", dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xE5, 0xE5, 0xEA));
    color("snackBar", dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0x1D, 0x1D, 0x1F));
    color("snackAction", lerpColor(t.primary, white, 0.45));

    // The state layers of each button kind, already laid over its fill.
    const auto over = [](const QColor &base, const std::optional<QColor> &layer) {
        // No layer for the state means the base colour stays as it is.
        if (!layer)
            return base;
        // Source-over of the layer on the base, in 8-bit channels.
        const double a = layer->alphaF();
        const double baseA = base.alphaF();
        // On an opaque base the result is opaque: a 10 % layer gives 0.1 × layer + 0.9 × base. On
        // a transparent base it is the layer itself. On a base of alpha 0.08, a 4 % layer gives
        // 0.04 + 0.08 × 0.96, about 0.117.
        const double outA = a + baseA * (1 - a);
        // Two fully transparent colours would otherwise divide by zero in mix().
        if (outA <= 0)
            return QColor(Qt::transparent);
        const auto mix = [&](double layerChannel, double baseChannel) {
            return (layerChannel * a + baseChannel * baseA * (1 - a)) / outA;
        };
        return QColor::fromRgbF(float(mix(layer->redF(), base.redF())), float(mix(layer->greenF(), base.greenF())),
                                float(mix(layer->blueF(), base.blueF())), float(outA))
            .toRgb();
    };
    // Adds three keys per button kind: "chip" yields chipHover, chipPressed and chipFocus. A kind
    // used in a template with these states needs its own call below.
    const auto states = [&](const char *name, const QColor &base, const QColor &layerColor) {
        const QString prefix = QLatin1String(name);
        v.insert(prefix + QStringLiteral("Hover"),
                 styleSheetColor(over(base, ThemeBuilder::overlay(layerColor, ControlState::hovered))));
        v.insert(prefix + QStringLiteral("Pressed"),
                 styleSheetColor(over(base, ThemeBuilder::overlay(layerColor, ControlState::pressed))));
        v.insert(prefix + QStringLiteral("Focus"),
                 styleSheetColor(over(base, ThemeBuilder::overlay(layerColor, ControlState::focused))));
    };
    states("filled", t.primary, white);
    states("outlined", t.fill, t.ink);
    states("flat", QColor(Qt::transparent), t.primary);
    states("icon", QColor(Qt::transparent), t.ink);
    states("tab", QColor(Qt::transparent), t.ink);
    states("chip", t.fill, t.ink);
    states("chipSelected", t.soft, t.primary);
    states("segment", QColor(Qt::transparent), t.ink);
    states("expansion", QColor(Qt::transparent), t.ink);
    color("outlinedText", dark ? t.ink : t.primary);

    const VisualDensity density = builder.density();
    // A negative step makes things tighter, and the clamp keeps a padding from going below zero.
    const auto dense = [&](const char *name, double base, int step) {
        v.insert(QLatin1String(name), px(std::max(0.0, base + step)));
    };
    // Paddings take half the density step because they apply on both sides: with a vertical step
    // of -8, denseTabV is 8 - 4 = 4px and the tab loses 8 in all. The halving is integer division,
    // so an odd step loses its remainder. A height such as denseCheckHeight takes the whole step.
    dense("denseItemV", 6, density.verticalPixels() / 2);
    dense("denseItemH", 10, density.horizontalPixels() / 2);
    dense("denseTabV", 8, density.verticalPixels() / 2);
    dense("denseTabH", 14, density.horizontalPixels() / 2);
    dense("denseCheckHeight", 28, density.verticalPixels());
    dense("denseChipV", 3, density.verticalPixels() / 2);
    // Chips are 32 high at the standard density with fully rounded ends;
    // segmented buttons 40, each segment 2 inside the track.
    const int chipHeight = std::max(20, 32 + density.verticalPixels());
    // The template adds 3px of padding above and below, hence the 6. With a vertical step of -8
    // the chip is 24 high, its content 18px and its radius 12px. The floor of 20 leaves at least
    // 14px of content.
    v.insert(QStringLiteral("chipContent"), px(chipHeight - 6));
    v.insert(QStringLiteral("chipRadius"), px(chipHeight / 2.0));
    const int segmentHeight = std::max(28, 36 + density.verticalPixels());
    // The 8 is the segment's own padding, 4px above and below: 36 - 8 = 28px at the standard
    // density, and never less than 28 - 8 = 20px.
    v.insert(QStringLiteral("segmentContent"), px(segmentHeight - 8));

    const double scale = builder.fontScale();
    // Text sizes follow the font scale but not the density: text14 at scale 1.25 is 17.5, rounded
    // to 18px.
    const auto textSize = [&](const char *name, double size) { v.insert(QLatin1String(name), px(size * scale)); };
    textSize("text11", 11);
    textSize("text12", 12);
    textSize("text13", 13);
    textSize("text13_5", 13.5);
    textSize("text14", 14);
    textSize("text15", 15);
    textSize("text17", 17);
    // The quotes are part of the value, so a family name with spaces stays one name in the style
    // sheet.
    v.insert(QStringLiteral("family"), u'"' + builder.fontFamily() + u'"');
    v.insert(QStringLiteral("mode"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
    return v;
}
