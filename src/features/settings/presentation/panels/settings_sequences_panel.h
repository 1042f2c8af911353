#pragma once

#include "features/settings/presentation/panels/settings_special_panel.h"

#include <functional>

class SettingsDataTable;

// The numbering sequences of the draft with the number each gives next, and
// an edit button per sequence. Object name of the table: "sequencesTable".
class SettingsSequencesPanel final : public SettingsSpecialPanel
{
    Q_OBJECT

public:
    // `currentYear` gives the year the previews show (local time).
    SettingsSequencesPanel(SettingsScreenContext &context, std::function<int()> currentYear,
                           QWidget *parent = nullptr);

    void sync() override;

    SettingsDataTable *table() const { return m_table; }

private:
    SettingsScreenContext &m_context;
    std::function<int()> m_currentYear;
    SettingsDataTable *m_table;
};
