#pragma once

#include "core/domain/json.h"
#include "core/widgets/form_field_spec.h"
#include "core/widgets/button_closed_dialog.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QMap>
#include <QPointer>
#include <optional>

class DialogService;
class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QScrollArea;
class Repository;
class SnackBar;

// The generic create, edit and action form: one modal dialog built from a
// list of fields. It lays them out (three to a row for short fields in a
// wide window), lets the user pick related records and dates, validates each
// field by its key and type when "Continuar" is pressed, and finishes with
// one map of typed values. Only its two buttons close it.
//
// Object names: the input of a field is key + "Input" (a QLineEdit, or a
// QComboBox for a field with options), its message key + "Error"; the
// buttons are "recordFormCancel" and "recordFormSubmit".
class RecordFormDialog : public ButtonClosedDialog
{
    Q_OBJECT

public:
    // `dialogs` and `repository` must outlive the dialog; `today` is the
    // date the date picker opens at for an empty field.
    RecordFormDialog(DialogService &dialogs, Repository &repository, QString title, QList<Field> fields,
                     QWidget *parent, QDate today = QDate::currentDate());

    // The map the form finished with; none until it was submitted.
    const std::optional<Json> &result() const { return m_result; }
    bool isWide() const { return m_wide; }
    // The field indexes of each row group, as laid out.
    const QList<QList<int>> &groups() const { return m_groups; }
    // The validation message under a field, empty when none shows.
    QString messageOf(const QString &key) const;
    // The cross-field message on screen, empty when none.
    QString snackMessage() const;

    // "Continuar": validate, build the map, check it, and finish with it.
    void submit();

private:
    struct FieldWidgets
    {
        QLineEdit *edit = nullptr;
        QComboBox *combo = nullptr;
        QLabel *message = nullptr;
    };

    QWidget *buildField(int index);
    QString textOf(int index) const;
    QCoro::Task<> pickRecord(int index);
    QCoro::Task<> pickDate(int index);
    void showMessage(int index, const std::optional<QString> &message);

    DialogService &m_dialogs;
    Repository &m_repository;
    QList<Field> m_fields;
    QDate m_today;
    bool m_wide = false;
    QList<QList<int>> m_groups;
    QList<FieldWidgets> m_widgets;
    QMap<QString, QString> m_comboValues;
    QMap<QString, QString> m_resourceIds;
    SnackBar *m_snackBar = nullptr;
    std::optional<Json> m_result;
};

// Shows the record form over `context`'s window and completes with the map
// of typed values, or none when the user cancels or the screen is gone.
// `dialogs` and `repository` must outlive the call.
QCoro::Task<std::optional<Json>> form(DialogService &dialogs, QPointer<QWidget> context, Repository &repository,
                                      QString title, QList<Field> fields);
