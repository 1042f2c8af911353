#pragma once

#include "core/widgets/premium_dialog.h"
#include "features/settings/presentation/records/settings_record_rules.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <optional>

class DialogService;
class InstitutionSettingsController;
class QLabel;

// The dialog that adds or edits one record of a structured settings list. It
// edits working values, judges every field when the user applies, and
// finishes accepted only when all pass; it writes nothing itself.
//
// Object names: the dialog "settingsRecordEditor"; the input of a field is
// field + "RecordInput" (a QLineEdit, a QPlainTextEdit for "body", or a
// QComboBox for a field with choices), its message field + "RecordError"; the
// buttons "recordEditorCancel" and "recordEditorApply".
class SettingsRecordEditor final : public PremiumDialog
{
    Q_OBJECT

public:
    // `list` is the draft's list under `listKey` and `draft` the whole draft,
    // read only while the dialog is built and judged; both must outlive it.
    SettingsRecordEditor(QString listKey, std::optional<int> position, QStringList fields, QStringList labels,
                         const Json &list, const Json &draft, QWidget *parent);

    const RecordValues &values() const { return m_values; }
    // The message under a field's input, empty when none shows.
    QString messageOf(const QString &field) const;

    // "Aplicar ao rascunho": judges every field and finishes accepted when all pass.
    void apply();

private:
    QWidget *buildInput(const QString &field, const QString &label, const Json &draft);

    QString m_listKey;
    std::optional<int> m_position;
    QStringList m_fields;
    QStringList m_labels;
    const Json &m_list;
    RecordValues m_values;
    QHash<QString, QLabel *> m_errors;
    QHash<QString, bool> m_choice;
};

// Opens the editor for the record at `position` of the draft's list `listKey`
// (none to add one) and, when the user applies, writes the values into the
// draft and makes the controller notify. Nothing is sent to the server. Does
// nothing for a user who may not manage the settings, or while a save runs.
// `owner` is the panel that asks: when it or the controller is gone by the
// time the dialog closes, nothing is written.
QCoro::Task<> editSettingsRecord(DialogService &dialogs, QPointer<InstitutionSettingsController> controller,
                                 QPointer<QWidget> owner, bool canManage, QString listKey,
                                 std::optional<int> position, QStringList fields, QStringList labels);
