#pragma once

#include "features/settings/presentation/panels/settings_special_panel.h"

#include <QStringList>

class QLabel;
class QPushButton;
class SettingsDataTable;

// The table of one structured list of the draft (branches, signers,
// templates, accounts): one row per record, a badge for a status, an edit
// button per row and, where the list may grow, "Adicionar". Records change
// only through the record editor, which writes into the draft.
//
// Object names: listKey + "Table", listKey + "Empty", listKey + "Add".
class SettingsRecordsPanel final : public SettingsSpecialPanel
{
    Q_OBJECT

public:
    SettingsRecordsPanel(SettingsScreenContext &context, QString listKey, const QString &title, QStringList headers,
                         QStringList fields, bool allowAdd, QWidget *parent = nullptr);

    void sync() override;

    SettingsDataTable *table() const { return m_table; }

private:
    void edit(std::optional<int> position);

    SettingsScreenContext &m_context;
    QString m_listKey;
    QStringList m_headers;
    QStringList m_fields;
    SettingsDataTable *m_table;
    QLabel *m_empty;
    QPushButton *m_add = nullptr;
};
