/*
 * Chooses the chip's icon from its checked state: a painted check mark, or else the stored leading
 * icon. Construction, toggling, a new leading icon and a palette change all end in refreshIcon(),
 * so the icon follows the state.
 */
#include "core/widgets/chip_button.h"

#include "core/widgets/painted_glyph.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_palette.h"

#include <QEvent>

ChipButton::ChipButton(const QString &text, bool selectable, QWidget *parent) : QPushButton(text, parent)
{
    setStyleProperty(this, "chip", true);
    setCheckable(selectable);
    setAutoDefault(false);
    setIconSize(QSize(iconPixels, iconPixels));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QPushButton::toggled, this, &ChipButton::refreshIcon);
    refreshIcon();
}

void ChipButton::setLeadingIcon(const QIcon &icon)
{
    m_leading = icon;
    refreshIcon();
}

void ChipButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // The check mark is painted in a colour taken from the palette, so a new palette needs a new
    // icon.
    if (event->type() == QEvent::PaletteChange)
        refreshIcon();
}

void ChipButton::refreshIcon()
{
    if (isChecked())
        setIcon(glyphIcon(Glyph::Check, widget_palette::accentText(palette()), iconPixels));
    else
        setIcon(m_leading);
}
