/*
 * Shows the credit cycle's stages twice, as a row of numbered badges and as a table with an edit
 * button per stage. sync() reads the draft's "workflow" list, brings the number of badges in line
 * with it and then rewrites both views in one loop, so they agree on order and numbering. Edits go
 * through the record editor, which gets the row number as the stage's position.
 */
#include "features/settings/presentation/panels/settings_workflow_panel.h"

#include "core/domain/json_reading.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/status_pill.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/panels/settings_data_table.h"
#include "features/settings/domain/setting_money_text.h"
#include "features/settings/presentation/records/settings_record_editor.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

// Fields and editor labels are paired by index. The table has shorter headers of its own, so a
// change here alters the editor but not the columns.
const QStringList kFields = {QStringLiteral("stage"), QStringLiteral("role"), QStringLiteral("limit"),
                             QStringLiteral("required")};
const QStringList kEditorLabels = {QStringLiteral("Etapa"), QStringLiteral("Perfil responsável"),
                                   QStringLiteral("Limite monetário (MZN)"), QStringLiteral("Obrigatória")};

// Rows count from 0 and the shown numbers from 1, so row 0 with stage "Análise" reads "1.
// Análise". The number comes from the position and isn't stored in the record.
QString numberedStage(int row, const Json &record)
{
    return QString::number(row + 1) + QStringLiteral(". ") + recordValueText(record, QStringLiteral("stage"));
}

} // namespace

SettingsWorkflowPanel::SettingsWorkflowPanel(SettingsScreenContext &context, QWidget *parent)
    : SettingsSpecialPanel(QStringLiteral("Etapas do ciclo de crédito"),
                         QStringLiteral("A aprovação pode terminar em rejeição; apenas pedidos aprovados avançam para "
                                        "contrato e desembolso."),
                         parent),
      m_context(context)
{
    setObjectName(QStringLiteral("workflowPanel"));
    m_badges = new QWidget(this);
    m_badges->setObjectName(QStringLiteral("workflowBadges"));
    // Given the widget as parent, the layout installs itself on it; sync() later reaches it
    // through m_badges->layout().
    new FlowLayout(m_badges, 8, 8);
    bodyLayout()->addWidget(m_badges);

    m_table = new SettingsDataTable({QStringLiteral("Etapa"), QStringLiteral("Responsável"),
                                     QStringLiteral("Limite (MZN)"), QStringLiteral("Obrigatória"),
                                     QStringLiteral("Acção")},
                                    this);
    m_table->setObjectName(QStringLiteral("workflowTable"));
    bodyLayout()->addWidget(m_table);
    // Spare height goes below the table, not between the rows of badges.
    bodyLayout()->addStretch();
    connect(m_table, &SettingsDataTable::rowActivated, this, [this](int row) {
        editSettingsRecord(m_context.dialogs, &m_context.controller, this, m_context.canManage,
                           QStringLiteral("workflow"), row, kFields, kEditorLabels);
    });
    sync();
}

void SettingsWorkflowPanel::sync()
{
    const Json &draft = m_context.controller.draft();
    const std::vector<Json> stages = recordsOf(draft, QStringLiteral("workflow"));

    // Badges are reused between runs and only the difference is removed or added: going from five
    // stages to three deletes the last two. Deleting a widget also takes it out of its parent and
    // layout, and the pop_back() that follows drops the pointer before anything can read it.
    while (m_pills.size() > stages.size()) {
        delete m_pills.back();
        m_pills.pop_back();
    }
    // After this loop there is exactly one badge per stage, which the indexing of m_pills below
    // relies on. New badges start blank and get their label there.
    while (m_pills.size() < stages.size()) {
        auto *pill = new StatusPill(QString(), widget_palette::primary(QApplication::palette()), m_badges);
        m_badges->layout()->addWidget(pill);
        m_pills.push_back(pill);
    }

    m_table->setStriped(readTrue(draft, "stripedTables"));
    m_table->setRows(int(stages.size()));
    for (int row = 0; row < int(stages.size()); ++row) {
        const Json &stage = stages[std::size_t(row)];
        m_pills[std::size_t(row)]->setLabel(numberedStage(row, stage));
        m_table->setTextCell(row, 0, numberedStage(row, stage));
        m_table->setTextCell(row, 1, recordValueText(stage, QStringLiteral("role")));
        const Json &limit = fieldOf(stage, "limit");
        // A null limit leaves the cell empty instead of going through the money formatting, so a
        // stage without a limit isn't shown as an amount.
        m_table->setTextCell(row, 2, limit.is_null() ? QString() : settingMoneyText(limit));
        m_table->setBadgeCell(row, 3, recordValueText(stage, QStringLiteral("required")));
        m_table->setIconButtonCell(row, 4,
                                   QStringLiteral("Configurar ") + recordValueText(stage, QStringLiteral("stage")));
    }
    // Applied after the rows are filled, so that it covers buttons created in this run; editing is
    // off for readers and during a save.
    m_table->setButtonsEnabled(m_context.canManage && !m_context.controller.saving());
}

QStringList SettingsWorkflowPanel::badgeTexts() const
{
    QStringList texts;
    // Reads the labels from the badges themselves, so the result is what the last sync() put on
    // screen, in stage order.
    for (const StatusPill *pill : m_pills)
        texts << pill->label();
    return texts;
}
