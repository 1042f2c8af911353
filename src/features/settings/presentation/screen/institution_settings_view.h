#pragma once

#include "features/settings/domain/settings_category.h"
#include "features/settings/presentation/settings_panel.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <vector>

class DialogService;
class FileService;
class InstitutionSettingsController;
class QBoxLayout;
class QLabel;
class QVBoxLayout;
class SettingsActionBar;
class SettingsBadge;
class SettingsGlyph;
class SettingsNavigator;
class SettingsNotice;

// The screen of the institution's settings, for the general preferences or
// for the institutional configuration: a header, the action bar with the
// unsaved changes, the navigator of the route's categories and the panels of
// the selected category. Both kinds of screen edit the same draft of the
// workspace's controller, which outlives them, so a draft survives leaving
// and coming back. Only managers change anything; everyone else consults.
//
// The screen keeps its widgets and brings them up to date whenever the
// controller notifies; the category's panels are built anew only when the
// selected category or the controller's revision changes.
//
// Object names: "institutionSettingsView", "settingsSkeleton", "settingsPage",
// "settingsTitle", "settingsSubtitle", "settingsModeBadge",
// "settingsMessageNotice", "settingsConsultNotice", "settingsCategoryTitle",
// "settingsCategoryDescription", "settingsForm", "settingsLeaveDialog" with
// "settingsLeaveStay", "settingsLeaveDiscard", "settingsLeaveSave"; those of
// SettingsActionBar and SettingsNavigator.
class InstitutionSettingsView : public QWidget
{
    Q_OBJECT

public:
    // Nothing is owned: `controller`, `dialogs` and `files` must outlive the
    // view and every flow it starts.
    InstitutionSettingsView(InstitutionSettingsController &controller, DialogService &dialogs, FileService &files,
                            bool canManage, bool generalSettings, QWidget *parent = nullptr);
    ~InstitutionSettingsView() override;

    void sync();

    bool canManage() const { return m_canManage; }
    bool generalSettings() const { return m_generalSettings; }
    const std::vector<const SettingsCategory *> &availableCategories() const { return m_categories; }
    // The category shown as selected, and its schema entry.
    QString category() const;
    const SettingsCategory *current() const;
    // From a save attempt until a save succeeds: the editors show the
    // controller's validation messages.
    bool submitted() const { return m_submitted; }
    // The panels of the shown category, in screen order.
    std::vector<SettingsPanel *> panels() const;

    // True when the settings were saved. Invalid fields, a refused
    // confirmation of critical changes or a failed write keep the draft.
    QCoro::Task<bool> save();
    // True when the screen may be left: nothing unsaved, or the user chose to
    // discard or saved successfully.
    QCoro::Task<bool> requestLeave();
    QCoro::Task<> reviewChanges();
    // Asks, then replaces the draft with the saved settings.
    QCoro::Task<> discardChanges();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncContent();
    void syncLayout();
    void clearPanels();
    QCoro::Task<> saveFromButton();
    QCoro::Task<> discardFromButton();

    InstitutionSettingsController &m_controller;
    DialogService &m_dialogs;
    bool m_canManage;
    bool m_generalSettings;
    bool m_submitted = false;
    bool m_column = false;
    std::vector<const SettingsCategory *> m_categories;
    SettingsScreenContext m_context;

    QWidget *m_skeleton;
    QWidget *m_page;
    QLabel *m_title;
    QLabel *m_subtitle;
    SettingsBadge *m_modeBadge;
    SettingsActionBar *m_actionBar;
    SettingsNotice *m_messageNotice;
    SettingsNotice *m_consultNotice;
    QBoxLayout *m_body;
    QWidget *m_navigatorSurface;
    SettingsNavigator *m_navigator;
    SettingsGlyph *m_categoryIcon;
    QLabel *m_categoryTitle;
    QLabel *m_categoryDescription;
    QWidget *m_form;
    QVBoxLayout *m_formLayout;
    std::vector<QPointer<SettingsPanel>> m_panels;
    QString m_panelsCategory;
    int m_panelsRevision = -1;
};
