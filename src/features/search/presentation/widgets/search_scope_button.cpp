/*
 * Derives a chip's whole look from two inputs, the selected flag and the active theme. The
 * constructor, a real change in setSelected() and a theme change all end in restyle(), which
 * rebuilds icon and style sheet together. Clicks do not alter the flag here; the owner calls
 * setSelected().
 */
#include "features/search/presentation/widgets/search_scope_button.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"

SearchScopeButton::SearchScopeButton(IconGlyph icon, const QString &label, bool selected, QWidget *parent)
    : QPushButton(label, parent), m_icon(icon), m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(16, 16));
    connect(&activeTheme(), &ActiveTheme::changed, this, &SearchScopeButton::restyle);
    restyle();
}

void SearchScopeButton::setSelected(bool selected)
{
    // Spares an unchanged chip a new icon and style sheet.
    if (m_selected == selected)
        return;
    m_selected = selected;
    restyle();
}

void SearchScopeButton::restyle()
{
    const ColorScheme &scheme = activeTheme().current().scheme;
    const QColor ink = m_selected ? scheme.primary : scheme.onSurfaceVariant;
    QColor fill = m_selected ? scheme.primary : scheme.surfaceContainerHighest;
    // A default QColor is invalid, so a scheme without this colour falls back to the surface. The
    // test comes first so that the alpha below applies to whichever colour was chosen.
    if (!fill.isValid())
        fill = scheme.surface;
    fill.setAlphaF(m_selected ? 0.10 : 0.55);
    QColor border = m_selected ? scheme.primary : scheme.outlineVariant;
    border.setAlphaF(m_selected ? 0.28 : 0.55);
    QColor overlay = scheme.primary;
    overlay.setAlphaF(0.07);
    setIcon(iconForGlyph(m_icon, ink));
    setProperty("selected", m_selected);
    // HexArgb keeps the alpha in the colour text; the plain name() would drop it and make the
    // tints solid.
    setStyleSheet(QStringLiteral("QPushButton { border-radius: 16px; padding: 9px 13px; border: 1px solid %1; "
                                 "background: %2; color: %3; font-size: 13px; font-weight: %4; }"
                                 "QPushButton:hover, QPushButton:pressed { background: %5; }")
                      .arg(border.name(QColor::HexArgb), fill.name(QColor::HexArgb), ink.name(QColor::HexArgb),
                           m_selected ? QStringLiteral("600") : QStringLiteral("500"),
                           overlay.name(QColor::HexArgb)));
}
