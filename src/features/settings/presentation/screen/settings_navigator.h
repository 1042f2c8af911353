#pragma once

#include "features/settings/domain/settings_category.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <vector>

class ChipButton;
class QAction;
class QLabel;
class QLineEdit;

// One row of the wide navigator: the category's icon and title, tinted when
// it is the selected one, with a dot while a field of it is unsaved.
class SettingsCategoryTile final : public QAbstractButton
{
    Q_OBJECT

public:
    SettingsCategoryTile(const SettingsCategory &category, QWidget *parent = nullptr);

    void setSelected(bool selected);
    void setHasChanges(bool changed);
    bool isSelected() const { return m_selected; }
    bool hasChanges() const { return m_changed; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_categoryId;
    bool m_selected = false;
    bool m_changed = false;
};

// What the navigator shows; the screen hands it over on every sync.
struct SettingsNavigatorState
{
    QString selected;
    QStringList changedKeys;
    // Beside the content: tiles and the note; above it: chips.
    bool column = true;
};

// The categories of a route to search and pick: a caption, the search box,
// then either a column of tiles with a note or wrapping chips. The search
// filters the navigator only.
//
// Object names: "settingsSearch", "settingsSearchClear" (an action of the
// search box), "settingsCategoryTile:<id>", "settingsCategoryChip:<id>",
// "settingsNoMatch", "settingsNavigatorNote".
class SettingsNavigator final : public QWidget
{
    Q_OBJECT

public:
    SettingsNavigator(std::vector<const SettingsCategory *> categories, QWidget *parent = nullptr);

    void sync(const SettingsNavigatorState &state);
    QString searchText() const;
    // The ids shown now, in order.
    QStringList shownCategoryIds() const;

signals:
    void categoryChosen(const QString &id);
    void searchEdited();

protected:
    void changeEvent(QEvent *event) override;

private:
    void syncMatches();
    void paintSearchIcons();

    std::vector<const SettingsCategory *> m_categories;
    SettingsNavigatorState m_state;
    QLineEdit *m_search;
    QAction *m_searchIcon;
    QAction *m_clear;
    QWidget *m_tiles;
    QWidget *m_chips;
    std::vector<SettingsCategoryTile *> m_tileButtons;
    std::vector<ChipButton *> m_chipButtons;
    QLabel *m_noMatch;
    QWidget *m_note;
};
