/*
 * Offers the theme modes in a popup menu and reports the one picked. themeMenuOptions pairs each
 * mode with its label and marks the current one, fillMenu turns the options into checkable
 * actions, and a triggered action emits chosen with its mode. Applying the mode is left to whoever
 * listens. The button's own icon runs on a separate path: it follows the active theme's changed
 * signal, not the choice.
 */
#include "features/workspace/presentation/chrome/theme_menu_button.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "features/workspace/presentation/chrome/chrome_icons.h"

#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace {

IconGlyph iconOf(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return chrome_icons::lightTheme;
    case ThemeMode::dark:
        return chrome_icons::darkTheme;
    case ThemeMode::system:
        break;
    }
    return chrome_icons::systemTheme;
}

// The fixed suffix of an action's object name, kept apart from the Portuguese label: the dark
// option becomes "themeMenu_dark".
QString nameOf(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("system");
}

} // namespace

// The labels are the menu's own: the system mode reads "Automático" here but is stored as
// "Sistema". With dark as the current mode the flags come out false, false, true.
QList<ThemeMenuOption> themeMenuOptions(ThemeMode current)
{
    QList<ThemeMenuOption> options = {
        {ThemeMode::system, QStringLiteral("Automático")},
        {ThemeMode::light, QStringLiteral("Claro")},
        {ThemeMode::dark, QStringLiteral("Escuro")},
    };
    for (ThemeMenuOption &option : options)
        option.selected = option.mode == current;
    return options;
}

ThemeMenuButton::ThemeMenuButton(QWidget *parent)
    : PopupMenuButton(chrome_icons::lightTheme, QStringLiteral("Tema"), 210, 230, parent)
{
    setObjectName(QStringLiteral("themeMenuButton"));
    connect(&activeTheme(), &ActiveTheme::changed, this, &ThemeMenuButton::followBrightness);
    // The glyph handed to the base is only a starting value; this call sets the right one before
    // the button is first shown.
    followBrightness();
}

void ThemeMenuButton::followBrightness()
{
    // Goes by the brightness on screen, not by the chosen mode, so in system mode the button still
    // shows the light or the dark icon.
    setGlyph(activeTheme().dark() ? chrome_icons::darkTheme : chrome_icons::lightTheme);
}

void ThemeMenuButton::fillMenu(QMenu &menu)
{
    menu.setObjectName(QStringLiteral("themeMenu"));
    const AppTheme &theme = activeTheme().current();
    auto *caption = new QLabel(QStringLiteral("Aparência"), &menu);
    caption->setObjectName(QStringLiteral("themeMenuCaption"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFixedHeight(28);
    caption->setContentsMargins(14, 0, 14, 0);
    applyTextStyle(caption, TextStyle{theme.fontFamily, 12, 600, 0, std::nullopt, theme.scheme.onSurfaceVariant});
    // A menu holds actions, not widgets, so the caption is wrapped in one. It is disabled so that
    // it cannot be picked like an option.
    auto *captionAction = new QWidgetAction(&menu);
    captionAction->setDefaultWidget(caption);
    captionAction->setEnabled(false);
    menu.addAction(captionAction);

    // The mode is read while the menu is being filled, so the check mark matches the value of that
    // moment.
    for (const ThemeMenuOption &option : themeMenuOptions(brandNotifiers().themeMode.value())) {
        QAction *action = menu.addAction(iconForGlyph(iconOf(option.mode), theme.scheme.onSurfaceVariant), option.label);
        action->setObjectName(QStringLiteral("themeMenu_") + nameOf(option.mode));
        action->setCheckable(true);
        action->setChecked(option.selected);
        // The mode is captured by value because the option list is gone once the loop ends.
        // QAction emits triggered on activation and not from setChecked, so the check mark set
        // above does not emit chosen.
        connect(action, &QAction::triggered, this, [this, mode = option.mode] { emit chosen(mode); });
    }
}
