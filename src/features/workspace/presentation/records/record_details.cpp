#include "features/workspace/presentation/records/record_details.h"

#include "core/domain/json_reading.h"
#include "core/domain/record_code.h"
#include "core/widgets/detail_fields.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/premium_dialog.h"
#include "features/workspace/presentation/records/field_labels.h"
#include "features/workspace/presentation/records/record_display.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>

QList<QPair<QString, QString>> detailEntries(const Json &record)
{
    QList<QPair<QString, QString>> entries;
    if (!record.is_object())
        return entries;
    for (const auto &[name, value] : record.items()) {
        const QString key = QString::fromStdString(name);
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
        if (!value.is_null()) {
            name = readValueText(value);
            break;
        }
    }
    return name + QStringLiteral(" · ") + recordCode(record);
}

PremiumDialog *recordDetailsDialog(const Json &record, const QString &title, QWidget *parent)
{
    auto *body = new DetailFields(detailEntries(record));
    body->setObjectName(QStringLiteral("recordDetailsFields"));
    auto *done = new QPushButton(QStringLiteral("Concluir"));
    done->setObjectName(QStringLiteral("recordDetailsDone"));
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
    OwnedDialog<PremiumDialog> dialog(recordDetailsDialog(record, title, parent));
    co_await dialogs.run(dialog.get());
}
