#pragma once

#include "app/brand/theme_mode.h"
#include "features/workspace/presentation/chrome/popup_menu_button.h"

#include <QList>

// One option of the theme menu.
struct ThemeMenuOption
{
    ThemeMode mode;
    QString label;
    bool selected = false;
};

// The three options in menu order, the one equal to `current` selected.
QList<ThemeMenuOption> themeMenuOptions(ThemeMode current);

// The theme menu: the caption "Aparência" and the three options, the current
// theme mode checked. Its icon follows the brightness shown.
//
// Object names: the button "themeMenuButton", the menu "themeMenu", the
// options "themeMenu_system", "themeMenu_light", "themeMenu_dark".
class ThemeMenuButton : public PopupMenuButton
{
    Q_OBJECT

public:
    explicit ThemeMenuButton(QWidget *parent = nullptr);

signals:
    void chosen(ThemeMode mode);

protected:
    void fillMenu(QMenu &menu) override;

private:
    void followBrightness();
};
