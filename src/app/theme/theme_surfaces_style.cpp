/*
 * Builds the theme's style sheet as text. The template below holds QSS rules with named slots such
 * as {bg} or {denseItemV}, and surfacesStyleSheet() has them filled with the values that
 * themeStyleValues() takes from the builder. themeStyleSheet() then joins the controls' sheet and
 * this one. Rules with a property selector, such as card="true", or an object name, such as
 * #dropdownMenu, style a widget only while it carries that property or name. Nothing is kept
 * between calls.
 */
#include "app/theme/style_template.h"
#include "app/theme/theme_builder.h"
#include "app/theme/theme_style_sheet.h"
#include "app/theme/theme_style_values.h"

namespace {

// Pages, cards, dialogs, menus, tooltips, tables and lists.
const char *const surfacesTemplate = R"QSS(
QMainWindow, QStackedWidget#pageStack { background: {bg}; }
QDialog { background: {elevated}; color: {ink}; }
QFrame[card="true"] {
    background: {surface}; border: 1px solid {cardEdge}; border-radius: 18px;
}
QFrame[drawer="true"] {
    background: {drawer}; border: none; border-radius: 0px; min-width: 264px; max-width: 264px;
}
/* The app bar: flat on the page background, 60 high; action icons 19 in the secondary ink. */
QToolBar {
    background: {bg}; border: none; min-height: 60px; spacing: 8px; padding: 0px 16px;
    qproperty-iconSize: 19px 19px;
}
QToolBar QToolButton { color: {ink2}; }
QLabel[appBarTitle="true"] { color: {ink}; }

/* Expansion tiles: a header row of shape 10 with a muted arrow. */
QAbstractButton[expansionHeader="true"] {
    background: {transparent}; color: {ink}; border: none; border-radius: 10px;
    min-height: 48px; padding: 0px 12px; text-align: left; font-size: {text15}; font-weight: 500;
}
QAbstractButton[expansionHeader="true"]:hover { background: {expansionHover}; }
QAbstractButton[expansionHeader="true"]:pressed { background: {expansionPressed}; }
QAbstractButton[expansionHeader="true"]:focus { background: {expansionFocus}; }

/* The menu of a drop-down list: its window paints the rounded surface. */
QFrame#dropdownMenu QAbstractItemView {
    background: {transparent}; color: {ink}; border: none; outline: none; padding: 6px; font-size: {text14};
}
QFrame#dropdownMenu QAbstractItemView::item { min-height: 32px; padding: 0px 10px; border-radius: 7px; }
QFrame#dropdownMenu QAbstractItemView::item:selected, QFrame#dropdownMenu QAbstractItemView::item:hover {
    background: {primary}; color: {onPrimary};
}
QMenuBar { background: {bg}; color: {ink}; }
QMenuBar::item:selected { background: {fill}; border-radius: 7px; }

QMenu {
    background: {elevated}; color: {ink}; border: 1px solid {line}; border-radius: 14px; padding: 6px;
    font-size: {text14};
}
QMenu::item { padding: {denseItemV} 14px; min-height: 20px; border-radius: 7px; background: {transparent}; }
QMenu::item:selected { background: {primary}; color: {onPrimary}; }
QMenu::item:disabled { color: {muted}; }
QMenu::separator { height: 1px; background: {line}; margin: 4px 8px; }

QToolTip {
    background: {elevated}; color: {ink}; border: 1px solid {line}; border-radius: 7px;
    padding: 5px 9px; font-size: {text12};
}

QHeaderView { background: {surface}; border: none; }
QHeaderView::section {
    background: {surface}; color: {muted}; border: none; border-bottom: 1px solid {line};
    padding: 8px 10px; font-size: {text12}; font-weight: 600;
}
QTableView {
    background: {surface}; alternate-background-color: {surface}; color: {ink};
    gridline-color: {line}; border: none; font-size: {text13_5};
    selection-background-color: {soft}; selection-color: {accentText};
}
QTableView::item { padding: {denseItemV} {denseItemH}; border-bottom: 1px solid {line}; }
QTableView::item:hover { background: {fill}; }
QTableView::item:selected { background: {soft}; color: {accentText}; }
QListView, QTreeView { background: {surface}; color: {ink}; border: none; outline: none; }
QListView::item, QTreeView::item { padding: {denseItemV} {denseItemH}; border-radius: 10px; }
QListView::item:hover, QTreeView::item:hover { background: {fill}; }
QListView::item:selected, QTreeView::item:selected { background: {soft}; color: {accentText}; }

QCalendarWidget QWidget { alternate-background-color: {elevated}; }
QCalendarWidget QAbstractItemView {
    background: {elevated}; color: {ink}; selection-background-color: {primary}; selection-color: {onPrimary};
}
QCalendarWidget QWidget#qt_calendar_navigationbar { background: {elevated}; }
QCalendarWidget QToolButton { color: {ink}; }
QCalendarWidget QToolButton::menu-indicator { image: none; width: 0px; }
/* The day cells paint their own round marks. */
QCalendarWidget QAbstractItemView::item, QCalendarWidget QAbstractItemView::item:selected,
QCalendarWidget QAbstractItemView::item:hover { background: {transparent}; border: none; }

QLabel[snackBar="true"] {
    background: {snackBar}; color: #FFFFFF; border-radius: 14px; padding: 12px 16px; font-size: {text14};
}
)QSS";

} // namespace

// The values are taken from the builder at the moment of the call, so the sheet is a snapshot:
// another colour, density or font needs a new sheet. A slot added to the template needs an entry
// of the same spelling in themeStyleValues(). The more specific selector wins, which is how the
// calendar's transparent day cells override the selected background that QTableView::item:selected
// gives other tables.
QString surfacesStyleSheet(const ThemeBuilder &builder)
{
    return fillStyleTemplate(QString::fromUtf8(surfacesTemplate), themeStyleValues(builder));
}

// The order of the two parts matters. Where two rules are equally specific, QSS lets the later one
// win, so a rule in the surfaces part overrides a matching rule from the controls part. Swapping
// them would turn that round. Both parts get the same builder, so their colours and density steps
// agree.
QString themeStyleSheet(const ThemeBuilder &builder)
{
    return controlsStyleSheet(builder) + surfacesStyleSheet(builder);
}
