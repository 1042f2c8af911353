/*
 * Turns one record into a read-only dialog. recordDetailsDialog gathers the parts: detailEntries
 * for the tiles, detailSubtitle for the line under the title and, when the record has a "schedule"
 * list, withSchedule to put a table below the tiles. openRecordDetails builds that dialog and
 * waits for it to close.
 */
#include "features/workspace/presentation/records/record_details.h"

#include "core/domain/json_reading.h"
#include "core/domain/record_code.h"
#include "core/widgets/detail_fields.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/premium_dialog.h"
#include "features/workspace/presentation/records/field_labels.h"
#include "features/workspace/presentation/records/installment_plan_model.h"
#include "features/workspace/presentation/records/record_display.h"

#include <QApplication>
#include <QPalette>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

QList<QPair<QString, QString>> detailEntries(const Json &record)
{
    QList<QPair<QString, QString>> entries;
    // A record that is not an object gives an empty list, so the dialog still opens, without
    // tiles.
    if (!record.is_object())
        return entries;
    for (const auto &[name, value] : record.items()) {
        const QString key = QString::fromStdString(name);
        // Lists are skipped here, which also keeps "schedule" out of the tiles;
        // recordDetailsDialog reads it separately. The id test looks at the value, so a UUID is
        // left out whatever its key.
        if (key == QStringLiteral("id") || value.is_object() || value.is_array() || isUuid(value))
            continue;
        entries.append({fieldLabel(key), display(key, value)});
    }
    return entries;
}

QString detailSubtitle(const Json &record)
{
    QString name = QStringLiteral("Registo");
    for (const char *key : {"name", "legal_name", "trading_name"}) {
        const Json &value = fieldOf(record, key);
        // The first key that is not null wins: with "name" null and "legal_name" set to "Alfa",
        // the subtitle starts with "Alfa".
        if (!value.is_null()) {
            name = readValueText(value);
            break;
        }
    }
    return name + QStringLiteral(" · ") + recordCode(record);
}

namespace {

// A loan's instalment plan, handed over as a record's "schedule" list, as a
// table under the record's own tiles.
QWidget *withSchedule(QWidget *fields, const Json &schedule)
{
    // The body has no parent yet; the caller must hand it on. Adding the tiles to its layout makes
    // the body their parent, so both travel together.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(fields);
    auto *table = new QTableView(body);
    table->setObjectName(QStringLiteral("recordDetailsSchedule"));
    // The table is the model's parent, because setModel does not take ownership; the model is
    // deleted along with the table.
    table->setModel(new InstallmentPlanModel(readObjects(schedule), table));
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    // Widths are measured from the cells, so this has to follow setModel.
    table->resizeColumnsToContents();
    table->setMinimumHeight(240);
    column->addWidget(table, 1);
    return body;
}

} // namespace

PremiumDialog *recordDetailsDialog(const Json &record, const QString &title, QWidget *parent)
{
    auto *fields = new DetailFields(detailEntries(record));
    fields->setObjectName(QStringLiteral("recordDetailsFields"));
    const Json &schedule = fieldOf(record, "schedule");
    // A missing or non-list "schedule" leaves the tiles as the whole body, while an empty list
    // still shows the table with no rows.
    QWidget *body = schedule.is_array() ? withSchedule(fields, schedule) : fields;
    auto *done = new QPushButton(QStringLiteral("Concluir"));
    done->setObjectName(QStringLiteral("recordDetailsDone"));
    // A legal name marks the record as an organisation and selects the building icon.
    const bool organisation = !fieldOf(record, "legal_name").is_null();
    const QColor accent = QApplication::palette().color(QPalette::Highlight);
    const QIcon icon = glyphIcon(organisation ? Glyph::Building : Glyph::TextField, accent, 20);
    auto *dialog = new PremiumDialog(title, body, {done}, icon, detailSubtitle(record), 900, parent);
    dialog->setObjectName(QStringLiteral("recordDetails"));
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

QCoro::Task<> openRecordDetails(DialogService &dialogs, QPointer<QWidget> parent, Json record, QString title)
{
    if (!parent)
        co_return;
    // The holder lives in the coroutine's frame, so it stays in place while the dialog runs and is
    // released once the wait ends.
    OwnedDialog<PremiumDialog> dialog(recordDetailsDialog(record, title, parent));
    co_await dialogs.run(dialog.get());
}
