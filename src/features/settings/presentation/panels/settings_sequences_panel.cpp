/*
 * Lists the draft's numbering sequences, each with a preview of its next number and an edit
 * button. The constructor sets up the table and calls sync(), which rereads the draft and rewrites
 * the rows; an activated row opens the record editor at that same position, so rows must stay in
 * the order of the list.
 */
#include "features/settings/presentation/panels/settings_sequences_panel.h"

#include "core/domain/json_reading.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/panels/settings_data_table.h"
#include "features/settings/presentation/panels/settings_sequence_preview.h"
#include "features/settings/presentation/records/settings_record_editor.h"

#include <QVBoxLayout>

namespace {

// The three fields fill table columns 0 to 2 in this order, and kLabels names them by the same
// index for both the table and the editor. The preview and the button sit at the fixed columns 3
// and 4, so a new field means moving those as well.
const QStringList kFields = {QStringLiteral("document"), QStringLiteral("prefix"), QStringLiteral("next")};
const QStringList kLabels = {QStringLiteral("Documento"), QStringLiteral("Prefixo"), QStringLiteral("Próximo número")};

} // namespace

SettingsSequencesPanel::SettingsSequencesPanel(SettingsScreenContext &context, std::function<int()> currentYear,
                                               QWidget *parent)
    : SettingsSpecialPanel(QStringLiteral("Sequências automáticas"), QString(), parent), m_context(context),
      m_currentYear(std::move(currentYear))
{
    setObjectName(QStringLiteral("sequencesPanel"));
    m_table = new SettingsDataTable(kLabels + QStringList{QStringLiteral("Pré-visualização"), QStringLiteral("Acção")},
                                    this);
    m_table->setObjectName(QStringLiteral("sequencesTable"));
    bodyLayout()->addWidget(m_table);
    connect(m_table, &SettingsDataTable::rowActivated, this, [this](int row) {
        editSettingsRecord(m_context.dialogs, &m_context.controller, this, m_context.canManage,
                           QStringLiteral("sequences"), row, kFields, kLabels);
    });
    sync();
}

void SettingsSequencesPanel::sync()
{
    const Json &draft = m_context.controller.draft();
    const std::vector<Json> records = recordsOf(draft, QStringLiteral("sequences"));
    // Asked once per run, so every preview in the table shows the same year and a new year appears
    // at the next sync(). The function must hold a callable, as it is called without a check.
    const int year = m_currentYear();
    m_table->setStriped(readTrue(draft, "stripedTables"));
    m_table->setRows(int(records.size()));
    for (int row = 0; row < int(records.size()); ++row) {
        const Json &record = records[std::size_t(row)];
        for (int column = 0; column < kFields.size(); ++column)
            m_table->setTextCell(row, column, recordValueText(record, kFields.at(column)));
        m_table->setTextCell(row, 3, sequencePreview(record, draft, year));
        m_table->setIconButtonCell(row, 4,
                                   QStringLiteral("Editar sequência ")
                                       + recordValueText(record, QStringLiteral("document")));
    }
    m_table->setButtonsEnabled(m_context.canManage && !m_context.controller.saving());
}
