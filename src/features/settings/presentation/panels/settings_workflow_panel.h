#pragma once

#include "features/settings/presentation/panels/settings_special_panel.h"

#include <vector>

class SettingsDataTable;
class StatusPill;

// The stages of the credit workflow: a numbered badge per stage, then a table
// of the stages with their role, limit in meticais and whether they are
// required, each with a button that opens the stage in the record editor.
//
// Object names: "workflowBadges", "workflowTable".
class SettingsWorkflowPanel final : public SettingsSpecialPanel
{
    Q_OBJECT

public:
    explicit SettingsWorkflowPanel(SettingsScreenContext &context, QWidget *parent = nullptr);

    void sync() override;

    SettingsDataTable *table() const { return m_table; }
    QStringList badgeTexts() const;

private:
    SettingsScreenContext &m_context;
    QWidget *m_badges;
    std::vector<StatusPill *> m_pills;
    SettingsDataTable *m_table;
};
