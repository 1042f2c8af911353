/*
 * Turns a brightness, a brand palette and the appearance settings into the finished values of a
 * theme. All derivation happens in the constructor and runs one way: the tokens come first, then
 * the colour scheme and the text roles read them back from m_tokens. After that the methods are
 * const or static, so a changed setting needs a new builder. Field borders and state layers are
 * worked out on request, from the stored tokens or the colour passed in.
 */
#include "app/theme/theme_builder.h"

#include "app/brand/brand_color.h"
#include "app/theme/app_palette.h"
#include "app/theme/color_rules.h"

namespace {

// Constants are written 0xAARRGGBB. fromRgba() keeps the top byte as alpha, where fromRgb() would
// drop it and make the translucent fills opaque: 0x14787880 has alpha 20 of 255, about 8 %.
QColor rgb(QRgb value)
{
    return QColor::fromRgba(value);
}

const QColor white(Qt::white);
const QColor black(Qt::black);
const QColor systemRed = rgb(0xFFFF3B30);

} // namespace

// Members are initialised in the order the class declares them, not the order written here, and
// the derive calls depend on it. deriveTokens() reads m_dark, deriveScheme() reads m_dark and
// m_tokens, and deriveText() reads m_tokens, m_fontFamily and m_fontScale. Moving a declaration
// above one it depends on would make it read an unset member.
ThemeBuilder::ThemeBuilder(bool dark, const BrandPalette &palette, const BrandVisuals &visuals)
    : m_dark(dark),
      m_fontFamily(resolveFontFamily(visuals.fontFamily)),
      m_fontScale(visuals.fontScale),
      m_density(VisualDensity::fromSetting(visuals.density)),
      m_tokens(deriveTokens(palette, visuals)),
      m_scheme(deriveScheme(palette)),
      m_text(deriveText())
{
}

// Called while the object is still being built: m_dark is the only member used here, since the
// scheme and the text roles do not exist yet.
ThemeTokens ThemeBuilder::deriveTokens(const BrandPalette &palette, const BrandVisuals &visuals) const
{
    ThemeTokens t;
    t.primary = palette.primary;
    t.onPrimary = blackOrWhiteOn(t.primary);
    t.accent = visuals.accentColor;
    t.soft = AppPalette::soft(t.primary, m_dark);
    t.bg = m_dark ? rgb(0xFF0B0B0D) : rgb(0xFFF5F5F7);
    t.surface = m_dark ? rgb(0xFF1C1C1E) : rgb(0xFFFFFFFF);
    t.line = m_dark ? rgb(0xFF38383A) : rgb(0xFFE5E5EA);
    t.ink = m_dark ? rgb(0xFFF5F5F7) : rgb(0xFF1D1D1F);
    t.ink2 = m_dark ? rgb(0xFFD1D1D6) : rgb(0xFF3A3A3C);
    t.muted = m_dark ? rgb(0xFF98989D) : rgb(0xFF6E6E73);
    t.fill = m_dark ? rgb(0x2E787880) : rgb(0x14787880);
    t.field = m_dark ? rgb(0x3D767680) : rgb(0xFFF2F2F7);
    // The light field has no visible edge, but the colour is still set, so the border keeps its
    // width in the layout in both brightnesses.
    t.fieldEdge = m_dark ? atPercent(white, 7) : QColor(Qt::transparent);
    t.elevated = m_dark ? rgb(0xFF2C2C2E) : rgb(0xFFFFFFFF);
    t.accentText = m_dark ? lerpColor(t.primary, white, 0.3) : t.primary;
    return t;
}

// Takes what it can from m_tokens, so scheme and tokens cannot drift apart. The palette itself is
// needed only for the light secondary colour.
ColorScheme ThemeBuilder::deriveScheme(const BrandPalette &palette) const
{
    const ThemeTokens &t = m_tokens;
    ColorScheme s;
    s.dark = m_dark;
    s.primary = t.primary;
    s.onPrimary = t.onPrimary;
    s.secondary = m_dark ? t.ink2 : palette.secondary;
    s.onSecondary = m_dark ? rgb(0xFF0B0B0D) : white;
    s.error = systemRed;
    s.onError = white;
    s.surface = t.surface;
    s.onSurface = t.ink;
    s.primaryContainer = t.soft;
    s.onPrimaryContainer = t.accentText;
    s.secondaryContainer = t.soft;
    s.onSecondaryContainer = t.accentText;
    s.tertiary = t.accent;
    s.onTertiary = blackOrWhiteOn(t.accent);
    s.tertiaryContainer = m_dark ? atPercent(rgb(0xFFFF9500), 18) : rgb(0xFFFFF4E5);
    s.onTertiaryContainer = m_dark ? rgb(0xFFFF9500) : rgb(0xFFC25E00);
    s.errorContainer = m_dark ? atPercent(systemRed, 20) : rgb(0xFFFFECEB);
    s.onErrorContainer = m_dark ? rgb(0xFFFF6961) : rgb(0xFFD70015);
    s.surfaceDim = t.bg;
    s.surfaceBright = t.elevated;
    s.surfaceContainerLowest = t.surface;
    s.surfaceContainerLow = m_dark ? rgb(0xFF1C1C1E) : rgb(0xFFF5F5F7);
    s.surfaceContainer = m_dark ? rgb(0xFF2C2C2E) : rgb(0xFFF0F0F3);
    s.surfaceContainerHigh = m_dark ? rgb(0xFF323235) : rgb(0xFFE9E9EE);
    s.surfaceContainerHighest = m_dark ? rgb(0xFF3A3A3C) : rgb(0xFFE5E5EA);
    s.onSurfaceVariant = t.muted;
    s.outline = m_dark ? rgb(0xFF545458) : rgb(0xFFC7C7CC);
    s.outlineVariant = t.line;
    s.shadow = black;
    s.scrim = black;
    s.inverseSurface = m_dark ? rgb(0xFFF5F5F7) : rgb(0xFF1D1D1F);
    s.onInverseSurface = m_dark ? rgb(0xFF1D1D1F) : white;
    // The inverse surface is light in the dark theme and dark in the light one, so the primary is
    // mixed with white only for the latter.
    s.inversePrimary = m_dark ? t.primary : lerpColor(t.primary, white, 0.4);
    s.surfaceTint = QColor(Qt::transparent);
    return s;
}

TextTheme ThemeBuilder::deriveText() const
{
    const auto style = [this](double size, int weight, double spacing, std::optional<double> height,
                              const QColor &color) {
        // The font scale touches the size alone. Line height follows because it is a multiple of
        // the size: bodyMedium at scale 1.5 is 21 pixels with a line of 21 × 1.42 = 29.82. Letter
        // spacing stays in unscaled pixels.
        return TextStyle{m_fontFamily, size * m_fontScale, weight, spacing, height, color};
    };
    const QColor &ink = m_tokens.ink;
    TextTheme text;
    text.displaySmall = style(34, 700, -0.9, 1.12, ink);
    text.headlineMedium = style(28, 700, -0.6, 1.15, ink);
    text.headlineSmall = style(24, 700, -0.5, 1.2, ink);
    text.titleLarge = style(21, 700, -0.4, 1.25, ink);
    text.titleMedium = style(16, 600, -0.25, 1.3, ink);
    text.titleSmall = style(14, 600, -0.15, 1.3, ink);
    text.bodyLarge = style(15, 400, -0.2, 1.6, ink);
    text.bodyMedium = style(14, 400, -0.1, 1.42, ink);
    text.bodySmall = style(12, 400, 0, 1.35, m_tokens.muted);
    text.labelLarge = style(14, 600, 0, std::nullopt, ink);
    text.labelMedium = style(12, 500, 0, std::nullopt, ink);
    text.labelSmall = style(11, 500, 0.1, 1.25, ink);
    return text;
}

// The first match wins and layers do not add up: pressed and hovered together give 10 %, hovered
// and focused together give 4 %.
std::optional<QColor> ThemeBuilder::overlay(const QColor &color, ControlStates states)
{
    if (states.testFlag(ControlState::pressed))
        return atPercent(color, 10);
    if (states.testFlag(ControlState::hovered))
        return atPercent(color, 4);
    if (states.testFlag(ControlState::focused))
        return atPercent(color, 6);
    return std::nullopt;
}

FieldBorder ThemeBuilder::fieldBorder(const QColor &color, double width) const
{
    return FieldBorder{controlRadius, BorderLine{color, width}, 4};
}

// The initialisers are positional, so they must follow the member order of FieldBorders. The style
// sheet gets its edges from themeStyleValues(), which repeats these percentages and the halved
// alpha: change both together.
FieldBorders ThemeBuilder::fieldBorders() const
{
    QColor disabledEdge = m_tokens.fieldEdge;
    // Integer halving: an alpha of 18 becomes 9, and the transparent light edge stays at 0.
    disabledEdge.setAlpha(disabledEdge.alpha() / 2);
    return FieldBorders{
        fieldBorder(m_tokens.fieldEdge, 1),
        fieldBorder(disabledEdge, 1),
        fieldBorder(atPercent(m_tokens.primary, 75), 2),
        fieldBorder(atPercent(systemRed, 65), 1),
        fieldBorder(systemRed, 2),
    };
}
