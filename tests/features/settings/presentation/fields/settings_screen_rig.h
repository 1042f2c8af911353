#pragma once

#include "core/domain/clock.h"
#include "core/storage/memory_key_value_store.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/settings/presentation/settings_panel.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"
#include "support/scripted_repository.h"

#include <QApplication>
#include <QWidget>

// What a settings panel stands on in a test: a controller over the default
// settings (nothing is read or written: the editors never reach the server),
// scripted dialogs and the screen's context.
struct SettingsScreenRig
{
    explicit SettingsScreenRig(bool canManage = true,
                               const QDateTime &now = QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC))
        : store(preferences),
          clock(now),
          controller(QStringLiteral("Ana Gestora"), QStringLiteral("Caixa Norte"), repository,
                     QStringLiteral("org-1:user-1"), store, clock),
          context{controller, dialogs, files, canManage, [this] { return submitted; }}
    {
    }

    ScriptedRepository repository;
    MemoryKeyValueStore preferences;
    PreferencesSettingsStore store;
    FixedClock clock;
    InstitutionSettingsController controller;
    testing_support::ScriptedDialogService dialogs;
    testing_support::ScriptedFileService files;
    bool submitted = false;
    SettingsScreenContext context;
};

// A panel shown in a window and kept up to date as the settings screen keeps
// it: sync() on every notification of the controller.
template<typename Panel>
struct ShownPanel
{
    ShownPanel(SettingsScreenRig &rig, Panel *made, int width = 900) : panel(made)
    {
        panel->setParent(&window);
        window.resize(width, 800);
        panel->resize(width, 800);
        QObject::connect(&rig.controller, &InstitutionSettingsController::changed, panel, &SettingsPanel::sync);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    template<typename T>
    T *find(const QString &name) const
    {
        return panel->template findChild<T *>(name);
    }

    QWidget window;
    Panel *panel;
};
