#pragma once

#include "core/widgets/button_closed_dialog.h"
#include "features/credit/presentation/stage_form/stage_form_flow.h"
#include "features/credit/presentation/stage_form/stage_form_state.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>

class GuaranteeListEditor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class StageSelectorField;
class StageTermsSummary;

// The stage form: the route's fields between its opening and closing boxes,
// the process's terms under the process picker, the client's figures on the
// financial analysis. It reads the terms and the figures of the chosen
// process while it is open (only the latest read counts), checks the fields
// shown when "Guardar e continuar" is pressed and then finishes accepted;
// "Cancelar" rejects. It writes nothing: the caller submits values().
//
// Object names: "stageForm"; per field its key + "Input" (a QLineEdit, a
// QPlainTextEdit for notes, a QComboBox for a drop-down; a picker's input
// box) and key + "Error"; "incomeProfileMessage", "reasonHelp",
// "stageTermsSummary" (the terms box keeps its own name), "stageFormGuarantees",
// "stageFormIntro", "stageFormInsight", "stageFormCancel", "stageFormSave".
class StageFormDialog : public ButtonClosedDialog
{
    Q_OBJECT

public:
    // `dialogs` and `repository` must outlive the dialog; the controller is
    // read while it lasts.
    StageFormDialog(StageFormInputs inputs, StageFormLook look, QPointer<CreditStagesController> controller,
                    DialogService &dialogs, Repository &repository, QWidget *parent);

    const StageFormState &state() const { return m_state; }
    // What the form submits, as it stands.
    StageFormState::Submission values() const;
    // The message under a field, empty when none shows.
    QString messageOf(const QString &key) const;

    // "Guardar e continuar".
    void save();

private:
    struct FieldWidgets
    {
        QWidget *cell = nullptr;
        QLabel *label = nullptr;
        QLineEdit *line = nullptr;
        QPlainTextEdit *notes = nullptr;
        QComboBox *combo = nullptr;
        StageSelectorField *selector = nullptr;
        QLabel *message = nullptr;
    };

    QWidget *buildField(const StageField &field, QWidget *parent);
    QWidget *buildTextField(const StageField &field, QWidget *parent, FieldWidgets &widgets);
    QWidget *buildSelector(const StageField &field, QWidget *parent, FieldWidgets &widgets);
    QWidget *box(const QString &text, bool tinted, const QString &name, QWidget *parent);
    void sync();
    void showMessages();
    void chooseProcess(const QString &key);
    void loadProfile();
    QCoro::Task<> readTerms(int generation, std::optional<CreditCase> creditCase);
    QCoro::Task<> readProfile(int generation, std::optional<CreditCase> creditCase);

    StageFormState m_state;
    StageFormLook m_look;
    QPointer<CreditStagesController> m_controller;
    DialogService &m_dialogs;
    Repository &m_repository;
    QMap<QString, FieldWidgets> m_widgets;
    // Shown after a save attempt, as that attempt found them.
    QMap<QString, QString> m_messages;
    QLabel *m_profileMessage = nullptr;
    QLabel *m_reasonHelp = nullptr;
    StageTermsSummary *m_terms = nullptr;
    GuaranteeListEditor *m_guarantees = nullptr;
    bool m_syncing = false;
};
