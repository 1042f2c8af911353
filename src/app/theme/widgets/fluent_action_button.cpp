/*
 * Gives a push button the variant and icon colour of its kind, again at each theme change. The
 * icon is made in a theme colour, so restyle() has to build a new one to follow the theme.
 */
#include "app/theme/widgets/fluent_action_button.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"

FluentActionButton::FluentActionButton(const QString &label, const IconGlyph &icon, FluentActionKind kind,
                                       QWidget *parent)
    : QPushButton(label, parent), m_icon(icon), m_kind(kind)
{
    setIconSize(QSize(18, 18));
    setCursor(Qt::PointingHandCursor);
    connect(&activeTheme(), &ActiveTheme::changed, this, &FluentActionButton::restyle);
    // The signal reports later changes only; the first look is set here.
    restyle();
}

void FluentActionButton::restyle()
{
    const ThemeTokens &tokens = activeTheme().current().tokens;
    // There is no default: a new kind without a case would get neither variant nor icon.
    switch (m_kind) {
    case FluentActionKind::filled:
        setButtonVariant(this, ButtonVariant::filled);
        setIcon(iconForGlyph(m_icon, tokens.onPrimary));
        break;
    case FluentActionKind::outlined:
        setButtonVariant(this, ButtonVariant::outlined);
        setIcon(iconForGlyph(m_icon, activeTheme().dark() ? tokens.ink : tokens.primary));
        break;
    case FluentActionKind::subtle:
        setButtonVariant(this, ButtonVariant::text);
        setIcon(iconForGlyph(m_icon, tokens.accentText));
        break;
    }
}
