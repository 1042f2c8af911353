/*
 * Shows one list of the settings draft as a table and hands edits and additions to the shared
 * record editor. The constructor builds the widgets once from the list key, headers and fields;
 * sync() then refills them from the controller's draft, and has to run again for a changed draft
 * or saving state to show. Rows are written in list order, because a row number is later used as
 * the record's position.
 */
#include "features/settings/presentation/panels/settings_records_panel.h"

#include "app/theme/icon_painting.h"
#include "core/domain/json_reading.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/presentation/panels/settings_data_table.h"
#include "features/settings/presentation/records/settings_record_editor.h"
#include "features/settings/presentation/settings_text_label.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const IconGlyph kAddIcon = fluentRegular(0xF109);

bool isBadgeField(const QString &field)
{
    return field == u"status" || field == u"active";
}

bool isWideField(const QString &field)
{
    return field == u"body" || field == u"address";
}

} // namespace

// Headers and fields are matched by index, so both lists need the same length. The edit button
// takes one more column after them: six fields fill columns 0 to 5 and the button goes in column
// 6.
SettingsRecordsPanel::SettingsRecordsPanel(SettingsScreenContext &context, QString listKey, const QString &title,
                                           QStringList headers, QStringList fields, bool allowAdd, QWidget *parent)
    : SettingsSpecialPanel(title, QString(), parent), m_context(context), m_listKey(std::move(listKey)),
      m_headers(std::move(headers)), m_fields(std::move(fields))
{
    // The key has been moved out of the parameter, so from here on only the member holds it.
    setObjectName(m_listKey + QStringLiteral("Panel"));
    m_empty = settingsTextLabel(QStringLiteral("Ainda não existem registos. Adicione o primeiro para começar."), this);
    m_empty->setObjectName(m_listKey + QStringLiteral("Empty"));
    bodyLayout()->addWidget(m_empty);

    m_table = new SettingsDataTable(m_headers + QStringList{QStringLiteral("Acções")}, this);
    m_table->setObjectName(m_listKey + QStringLiteral("Table"));
    bodyLayout()->addWidget(m_table);
    connect(m_table, &SettingsDataTable::rowActivated, this, [this](int row) { edit(row); });

    if (allowAdd) {
        m_add = new QPushButton(QStringLiteral("Adicionar"), this);
        m_add->setObjectName(m_listKey + QStringLiteral("Add"));
        m_add->setIcon(iconForGlyph(kAddIcon, widget_palette::primary(QApplication::palette())));
        m_add->setProperty("outlined", true);
        // There is no row behind this button, so the editor is called without a position.
        connect(m_add, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
        setAction(m_add);
    }
    // Has to come last, since it uses the table, the empty text and the optional button.
    sync();
}

void SettingsRecordsPanel::sync()
{
    const Json &draft = m_context.controller.draft();
    const std::vector<Json> records = recordsOf(draft, m_listKey);
    const bool editable = m_context.canManage && !m_context.controller.saving();

    m_empty->setVisible(records.empty());
    m_table->setVisible(!records.empty());
    m_table->setStriped(readTrue(draft, "stripedTables"));
    m_table->setRows(int(records.size()));
    for (int row = 0; row < int(records.size()); ++row) {
        const Json &record = records[std::size_t(row)];
        for (int column = 0; column < m_fields.size(); ++column) {
            const QString &field = m_fields.at(column);
            const QString text = recordValueText(record, field);
            if (isBadgeField(field))
                m_table->setBadgeCell(row, column, text);
            else
                m_table->setTextCell(row, column, text, isWideField(field));
        }
        // The first field tells the row buttons apart, as in "Editar " followed by a branch code;
        // first() needs a list that isn't empty, hence the check.
        const QString first = m_fields.isEmpty() ? QString() : recordValueText(record, m_fields.first());
        m_table->setIconButtonCell(row, int(m_fields.size()), QStringLiteral("Editar ") + first);
    }
    m_table->setButtonsEnabled(editable);
    // Stays null when the panel was built with allowAdd false.
    if (m_add)
        m_add->setEnabled(editable);
}

void SettingsRecordsPanel::edit(std::optional<int> position)
{
    editSettingsRecord(m_context.dialogs, &m_context.controller, this, m_context.canManage, m_listKey, position,
                       m_fields, m_headers);
}
