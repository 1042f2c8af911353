#pragma once

#include "features/workspace/presentation/chrome/round_icon_button.h"

#include <QPointer>

#include <QMenu>

// A round button that opens a menu 8 below itself, built anew each time it
// opens so that it always shows the current state. The menu deletes itself
// when it closes.
class PopupMenuButton : public RoundIconButton
{
    Q_OBJECT

public:
    PopupMenuButton(const IconGlyph &icon, const QString &tooltip, int minimumWidth, int maximumWidth,
                    QWidget *parent = nullptr);

    // Builds and shows the menu; returns it (for tests and keyboard users).
    QMenu *openMenu();
    // The menu while it is open.
    QMenu *menu() const { return m_menu; }

protected:
    // Adds the entries to a fresh, empty menu.
    virtual void fillMenu(QMenu &menu) = 0;

private:
    int m_minimumWidth;
    int m_maximumWidth;
    QPointer<QMenu> m_menu;
};
