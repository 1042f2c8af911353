#pragma once

#include "core/domain/clock.h"
#include "core/storage/memory_key_value_store.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/settings/presentation/settings_panel.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"
#include "support/scripted_repository.h"

#include <QWidget>

// What a settings panel is given, over a controller whose repository answers
// nothing: for panels and dialogs that only read the draft and the files
// the user picks. `host` stands for the screen.
struct OfflineSettingsScreen
{
    OfflineSettingsScreen()
        : store(preferences), clock(QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC)),
          controller(QStringLiteral("Ana Gestora"), QStringLiteral("Caixa Norte"), repository,
                     QStringLiteral("org-1:user-1"), store, clock),
          context{controller, dialogs, files, true}
    {
    }

    ScriptedRepository repository;
    MemoryKeyValueStore preferences;
    PreferencesSettingsStore store;
    FixedClock clock;
    InstitutionSettingsController controller;
    testing_support::ScriptedDialogService dialogs;
    testing_support::ScriptedFileService files;
    SettingsScreenContext context;
    QWidget host;
};
