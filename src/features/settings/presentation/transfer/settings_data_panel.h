#pragma once

#include "features/settings/presentation/settings_panel.h"

class QPushButton;
class SettingsTransfer;

// Portability and backups: the local backup, the export of the saved
// settings and the import of a settings file into the draft.
//
// Object names: "settingsBackupButton", "settingsExportButton",
// "settingsImportButton".
class SettingsDataPanel final : public SettingsPanel
{
    Q_OBJECT

public:
    explicit SettingsDataPanel(SettingsScreenContext &context, QWidget *parent = nullptr);

    void sync() override;
    SettingsTransfer &transfer() const { return *m_transfer; }

private:
    SettingsScreenContext &m_context;
    SettingsTransfer *m_transfer;
    QPushButton *m_backup;
    QPushButton *m_export;
    QPushButton *m_import;
};
