#pragma once

#include "features/settings/presentation/panels/settings_special_panel.h"

#include "core/domain/json.h"

#include <QList>

class SettingsDataTable;

// The history of saved changes: the newest 100 entries of the controller's
// audit, newest first, each with a button that tells how many changes it
// holds and asks for its details.
//
// Object names: "auditTable", and the notice "auditEmpty" while there is none.
class SettingsAuditPanel final : public SettingsSpecialPanel
{
    Q_OBJECT

public:
    static constexpr int shownEntries = 100;

    explicit SettingsAuditPanel(SettingsScreenContext &context, QWidget *parent = nullptr);

    void sync() override;

    SettingsDataTable *table() const { return m_table; }

signals:
    void detailsRequested(const Json &entry);

private:
    SettingsScreenContext &m_context;
    QWidget *m_empty;
    SettingsDataTable *m_table;
    QList<Json> m_shown;
};

// The time of an audit entry as the history shows it: the "T" of the ISO text
// becomes a blank and the fraction of a second is dropped.
QString auditTimeText(const QString &at);
