/*
 * Shows the newest audit entries in a table, or a notice when there are none. sync copies the
 * entries into m_shown in reverse order and fills the table from that list, so a table row is also
 * an index into m_shown. A click on a row's button uses that index to send the entry out through
 * detailsRequested.
 */
#include "features/settings/presentation/panels/settings_audit_panel.h"

#include "core/domain/json_reading.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/panels/settings_data_table.h"
#include "features/settings/presentation/fields/settings_marks.h"
#include "features/settings/presentation/records/settings_record_rules.h"

#include <QVBoxLayout>

// Works on the text alone, without parsing or converting the time zone: an ending of
// "T14:07:09.123Z" becomes " 14:07:09", the "Z" going with the fraction. Text without a "T" or a
// dot passes that step unchanged.
QString auditTimeText(const QString &at)
{
    QString text = at;
    const qsizetype t = text.indexOf(u'T');
    if (t >= 0)
        text[t] = u' ';
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text.truncate(dot);
    return text;
}

SettingsAuditPanel::SettingsAuditPanel(SettingsScreenContext &context, QWidget *parent)
    : SettingsSpecialPanel(QStringLiteral("Histórico de alterações"),
                         QStringLiteral("Histórico de consulta das alterações guardadas. Os eventos remotos são "
                                        "preservados pelo serviço central."),
                         parent),
      m_context(context)
{
    setObjectName(QStringLiteral("auditPanel"));
    m_empty = new SettingsNotice(QStringLiteral("Nenhuma alteração guardada. O primeiro registo será criado ao guardar."),
                                 false, this);
    m_empty->setObjectName(QStringLiteral("auditEmpty"));
    bodyLayout()->addWidget(m_empty);
    m_table = new SettingsDataTable({QStringLiteral("Data / hora"), QStringLiteral("Utilizador"),
                                     QStringLiteral("Acção"), QStringLiteral("Alterações")},
                                    this);
    m_table->setObjectName(QStringLiteral("auditTable"));
    bodyLayout()->addWidget(m_table);
    // The row must be looked up in m_shown and not in the controller's audit, whose order is the
    // reverse and which may hold more entries.
    connect(m_table, &SettingsDataTable::rowActivated, this, [this](int row) {
        if (row >= 0 && row < m_shown.size())
            emit detailsRequested(m_shown.at(row));
    });
    sync();
}

void SettingsAuditPanel::sync()
{
    // The controller keeps the entries oldest first.
    const QList<Json> entries = m_context.controller.audit();
    m_shown.clear();
    // Walks back from the end until the limit or the first entry: with 250 entries and a limit of
    // 100 it takes indexes 249 down to 150, and with no entries the loop does not run.
    for (qsizetype index = entries.size() - 1; index >= 0 && m_shown.size() < shownEntries; --index)
        m_shown.append(entries.at(index));

    m_empty->setVisible(m_shown.isEmpty());
    m_table->setVisible(!m_shown.isEmpty());
    // Set before the rows are added, because setRows paints new rows with the striping in force at
    // that moment.
    m_table->setStriped(readTrue(m_context.controller.draft(), "stripedTables"));
    m_table->setRows(int(m_shown.size()));
    for (int row = 0; row < int(m_shown.size()); ++row) {
        const Json &entry = m_shown.at(row);
        m_table->setTextCell(row, 0, auditTimeText(recordValueText(entry, QStringLiteral("at"))));
        m_table->setTextCell(row, 1, recordValueText(entry, QStringLiteral("actor")));
        m_table->setTextCell(row, 2, recordValueText(entry, QStringLiteral("action")));
        const Json &changes = fieldOf(entry, "changes");
        // A missing or differently typed "changes" value counts as 0 changes.
        const int count = changes.is_array() ? int(changes.size()) : 0;
        m_table->setTextButtonCell(row, 3, QString::number(count) + QStringLiteral(" alterações"));
    }
}
