/*
 * Opens a new menu on each click, filled by the subclass through fillMenu.
 */
#include "features/workspace/presentation/chrome/popup_menu_button.h"

#include <QMenu>

PopupMenuButton::PopupMenuButton(const IconGlyph &icon, const QString &tooltip, int minimumWidth, int maximumWidth,
                                 QWidget *parent)
    : RoundIconButton(icon, tooltip, parent), m_minimumWidth(minimumWidth), m_maximumWidth(maximumWidth)
{
    connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
}

QMenu *PopupMenuButton::openMenu()
{
    // Closing the old menu also schedules its deletion, so at most one stays open.
    if (m_menu)
        m_menu->close();
    auto *menu = new QMenu(this);
    // Hidden after a choice rather than closed: go once the choice is handled.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->setToolTipsVisible(true);
    menu->setMinimumWidth(m_minimumWidth);
    menu->setMaximumWidth(m_maximumWidth);
    fillMenu(*menu);
    m_menu = menu;
    const QRect frame = rect();
    // Lines the menu's right side up with the button's: for a button 40 wide and a minimum of 200,
    // x is 39 - 200 = -161.
    menu->popup(mapToGlobal(QPoint(frame.right() - m_minimumWidth, frame.bottom() + 8)));
    return menu;
}
