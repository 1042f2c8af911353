#pragma once

#include <QWidget>
#include <functional>

class DialogService;
class FileService;
class InstitutionSettingsController;

// What every panel of the settings screen is given. Nothing is owned; the
// controller belongs to the workspace and outlives the screen.
struct SettingsScreenContext
{
    InstitutionSettingsController &controller;
    DialogService &dialogs;
    FileService &files;
    // The signed-in user is a manager; everyone else only consults.
    bool canManage = false;
    // True from a save attempt until a save succeeds: editors then show the
    // controller's validation messages.
    std::function<bool()> submitted = [] { return false; };
};

// One panel of a category's content (a schema section, a preview, a special
// panel). It keeps its widgets: sync() brings them up to date with the draft
// in place, so a keystroke never rebuilds the editor the user is typing in.
// The screen calls sync() whenever the controller notifies; a change of the
// controller's revision makes the screen build its panels anew instead.
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void sync() = 0;
};
