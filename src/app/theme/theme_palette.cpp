/*
 * Maps the tokens and the colour scheme of a builder onto the roles of a QPalette, first for all
 * colour groups alike and then with exceptions for disabled widgets.
 */
#include "app/theme/theme_palette.h"

#include "app/theme/color_rules.h"
#include "app/theme/theme_builder.h"

QPalette themePalette(const ThemeBuilder &builder)
{
    const ThemeTokens &t = builder.tokens();
    const ColorScheme &s = builder.scheme();
    QPalette palette;
    // QPalette::All writes the active, inactive and disabled groups at once. The disabled colours
    // further down must therefore come after these calls, or they would be overwritten.
    const auto all = [&palette](QPalette::ColorRole role, const QColor &color) {
        palette.setColor(QPalette::All, role, color);
    };
    all(QPalette::Window, t.bg);
    all(QPalette::WindowText, t.ink);
    all(QPalette::Base, t.surface);
    all(QPalette::AlternateBase, s.surfaceContainerLow);
    all(QPalette::Text, t.ink);
    all(QPalette::PlaceholderText, t.muted);
    all(QPalette::Button, t.elevated);
    all(QPalette::ButtonText, t.ink);
    all(QPalette::BrightText, s.error);
    all(QPalette::Highlight, t.primary);
    all(QPalette::HighlightedText, t.onPrimary);
    all(QPalette::Link, t.accentText);
    all(QPalette::LinkVisited, t.accentText);
    all(QPalette::Light, t.elevated);
    all(QPalette::Midlight, s.surfaceContainerHigh);
    all(QPalette::Mid, s.outlineVariant);
    all(QPalette::Dark, s.outline);
    all(QPalette::Shadow, s.shadow);
    all(QPalette::ToolTipBase, s.inverseSurface);
    all(QPalette::ToolTipText, s.onInverseSurface);

    // Disabled text is the muted colour at 60 %, fainter than placeholder text, which uses it in
    // full.
    const QColor disabledText = atPercent(t.muted, 60);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    // A selection in a disabled widget loses the brand colour and falls back to the neutral fill
    // with muted text.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, t.fill);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, t.muted);
    return palette;
}
