#pragma once

#include "app/brand/brand_palette.h"
#include "app/brand/brand_visuals.h"
#include "app/theme/color_scheme.h"
#include "app/theme/field_border.h"
#include "app/theme/text_style.h"
#include "app/theme/theme_tokens.h"
#include "app/theme/visual_density.h"

#include <QColor>
#include <QFlags>
#include <optional>

// What an interactive control is going through; more than one at a time.
enum class ControlState {
    pressed = 0x1,
    hovered = 0x2,
    focused = 0x4,
};
Q_DECLARE_FLAGS(ControlStates, ControlState)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlStates)

// The borders of a text field in its states.
struct FieldBorders
{
    FieldBorder resting;
    FieldBorder disabled;
    FieldBorder focused;
    FieldBorder error;
    FieldBorder focusedError;
};

// Derives the tokens, the colour scheme and the text roles of one brightness
// from the brand palette and the appearance settings. Each value is computed
// once per build; the theme is rebuilt when a brand value changes, never per
// frame.
class ThemeBuilder
{
public:
    ThemeBuilder(bool dark, const BrandPalette &palette, const BrandVisuals &visuals);

    // The radius of the ordinary rounded rectangle of controls.
    static constexpr double controlRadius = 10;

    bool dark() const { return m_dark; }
    const ThemeTokens &tokens() const { return m_tokens; }
    const ColorScheme &scheme() const { return m_scheme; }
    const TextTheme &textTheme() const { return m_text; }
    VisualDensity density() const { return m_density; }
    // The family every text style names.
    QString fontFamily() const { return m_fontFamily; }
    double fontScale() const { return m_fontScale; }

    // The state layer over a control in colour `color`: 10 % while pressed,
    // else 4 % while hovered, else 6 % while focused, else none.
    static std::optional<QColor> overlay(const QColor &color, ControlStates states);
    FieldBorder fieldBorder(const QColor &color, double width = 1) const;
    FieldBorders fieldBorders() const;

private:
    ThemeTokens deriveTokens(const BrandPalette &palette, const BrandVisuals &visuals) const;
    ColorScheme deriveScheme(const BrandPalette &palette) const;
    TextTheme deriveText() const;

    bool m_dark;
    QString m_fontFamily;
    double m_fontScale;
    VisualDensity m_density;
    ThemeTokens m_tokens;
    ColorScheme m_scheme;
    TextTheme m_text;
};
