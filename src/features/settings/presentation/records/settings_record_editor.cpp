/*
 * Adds or edits one record of a list in the settings draft through a dialog. The constructor
 * builds an input per field, and each input writes its changes into m_values; apply checks those
 * values and accepts the dialog when all pass. The dialog itself leaves the draft alone:
 * editSettingsRecord copies the list, waits for the dialog, and writes the values only if the list
 * still equals that copy.
 */
#include "features/settings/presentation/records/settings_record_editor.h"

#include "app/theme/icon_painting.h"
#include "core/widgets/app_dropdown.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/input_formatting.h"
#include "core/widgets/money_input_formatter.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/setting_key_label.h"
#include "features/settings/presentation/settings_text_label.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const IconGlyph kEditIcon = fluentRegular(0xF3DD);

// No position means a new record, here and throughout the editor.
QString editorTitle(const QString &listKey, std::optional<int> position)
{
    return (position ? QStringLiteral("Editar") : QStringLiteral("Adicionar")) + QStringLiteral(" · ")
           + settingKeyLabel(listKey);
}

// The object names matter: the constructor finds the buttons by them to connect their clicks.
QList<QWidget *> editorActions()
{
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("recordEditorCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto *apply = new QPushButton(QStringLiteral("Aplicar ao rascunho"));
    apply->setObjectName(QStringLiteral("recordEditorApply"));
    apply->setDefault(true);
    return {cancel, apply};
}

} // namespace

// The base class is initialised first, so editorTitle reads listKey before it is moved from. The
// starting values are read through m_fields, because fields is already empty by then; m_fields
// must therefore be declared before m_values.
SettingsRecordEditor::SettingsRecordEditor(QString listKey, std::optional<int> position, QStringList fields,
                                           QStringList labels, const Json &list, const Json &draft, QWidget *parent)
    : PremiumDialog(editorTitle(listKey, position), new QWidget, editorActions(),
                    iconForGlyph(kEditIcon, QApplication::palette().color(QPalette::Highlight)),
                    QStringLiteral("As alterações ficam no rascunho até guardar as definições."), 640, parent),
      m_listKey(std::move(listKey)), m_position(position), m_fields(std::move(fields)), m_labels(std::move(labels)),
      m_list(list), m_values(initialRecordValues(list, position, m_fields))
{
    setObjectName(QStringLiteral("settingsRecordEditor"));
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    for (int index = 0; index < m_fields.size(); ++index) {
        const QString &field = m_fields.at(index);
        layout->addWidget(buildInput(field, m_labels.value(index, field), draft));
    }
    layout->addStretch();

    connect(findChild<QPushButton *>(QStringLiteral("recordEditorCancel")), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(findChild<QPushButton *>(QStringLiteral("recordEditorApply")), &QPushButton::clicked, this,
            &SettingsRecordEditor::apply);
}

// A field with choices becomes a drop-down and returns early, without help or error label. Any
// other field becomes a text input with a hidden error label that apply fills in.
QWidget *SettingsRecordEditor::buildInput(const QString &field, const QString &label, const Json &draft)
{
    auto *box = new QWidget(body());
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(settingsTextLabel(label, box));

    const QStringList choices = recordFieldChoices(m_listKey, field, draft);
    if (!choices.isEmpty()) {
        // A value outside the choices (an old role, a typo in an imported
        // file) starts at the first choice: applying then stores a valid one.
        if (!choices.contains(m_values.value(field)))
            m_values.insert(field, choices.first());
        auto *combo = new QComboBox(box);
        combo->setObjectName(field + QStringLiteral("RecordInput"));
        combo->setAccessibleName(label);
        for (const QString &choice : choices)
            combo->addItem(choice, choice);
        // Set before the signal is connected, so this does not write to m_values; that is why a
        // value outside the choices is replaced there by hand above.
        combo->setCurrentIndex(choices.indexOf(m_values.value(field)));
        app_dropdown::apply(combo);
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, combo, field] { m_values.insert(field, combo->currentData().toString()); });
        column->addWidget(combo);
        m_choice.insert(field, true);
        return box;
    }

    const bool readOnly = isRecordFieldReadOnly(m_listKey, field, !m_position.has_value());
    if (field == u"body") {
        auto *edit = new QPlainTextEdit(box);
        edit->setObjectName(field + QStringLiteral("RecordInput"));
        edit->setAccessibleName(label);
        edit->setPlainText(m_values.value(field));
        edit->setReadOnly(readOnly);
        // Three lines at least, six at most before it scrolls.
        const int line = edit->fontMetrics().lineSpacing();
        // With a line spacing of 18 the box is between 70 and 124 high.
        edit->setMinimumHeight(3 * line + 16);
        edit->setMaximumHeight(6 * line + 16);
        // Only the stored value is trimmed, so the text does not shift under the cursor while
        // typing.
        connect(edit, &QPlainTextEdit::textChanged, this,
                [this, edit, field] { m_values.insert(field, edit->toPlainText().trimmed()); });
        column->addWidget(edit);
    } else {
        auto *edit = new QLineEdit(box);
        edit->setObjectName(field + QStringLiteral("RecordInput"));
        edit->setAccessibleName(label);
        edit->setText(m_values.value(field));
        edit->setReadOnly(readOnly);
        // Only the limit is an amount of money; the hint asks on-screen keyboards for a numeric
        // layout.
        if (field == u"limit") {
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            attachFormatter(edit, editFormatter(MoneyInputFormatter()));
        }
        connect(edit, &QLineEdit::textChanged, this,
                [this, field](const QString &text) { m_values.insert(field, text.trimmed()); });
        column->addWidget(edit);
    }
    const QString help = recordFieldHelp(field, readOnly);
    if (!help.isEmpty()) {
        auto *helpLabel = settingsTextLabel(help, box);
        helpLabel->setObjectName(field + QStringLiteral("RecordHelp"));
        helpLabel->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(helpLabel);
    }
    auto *error = settingsTextLabel(QString(), box);
    error->setObjectName(field + QStringLiteral("RecordError"));
    QPalette palette = error->palette();
    palette.setColor(QPalette::WindowText, widget_palette::error(palette));
    error->setPalette(palette);
    error->hide();
    column->addWidget(error);
    // Being in this map is also what marks a field as one that apply has to check.
    m_errors.insert(field, error);
    return box;
}

QString SettingsRecordEditor::messageOf(const QString &field) const
{
    const QLabel *error = m_errors.value(field);
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // dialog is not on screen, and the message would be lost.
    return error && !error->isHidden() ? error->text() : QString();
}

// Goes through all fields without stopping at the first problem, so the user sees every message at
// once and those of corrected fields disappear.
void SettingsRecordEditor::apply()
{
    bool valid = true;
    for (int index = 0; index < m_fields.size(); ++index) {
        const QString &field = m_fields.at(index);
        QLabel *error = m_errors.value(field);
        if (!error)
            continue;   // a drop-down always holds one of its choices
        const std::optional<QString> problem = validateRecordField(m_listKey, field, m_labels.value(index, field),
                                                                   m_values.value(field), m_position, m_list);
        error->setText(problem.value_or(QString()));
        error->setVisible(problem.has_value());
        valid = valid && !problem;
    }
    if (valid)
        accept();
}

// The arguments are taken by value because the caller's may be gone when the coroutine resumes,
// and the guarded pointers turn null if their object is destroyed meanwhile. The dialog service is
// a plain reference and must outlive the wait.
QCoro::Task<> editSettingsRecord(DialogService &dialogs, QPointer<InstitutionSettingsController> controller,
                                 QPointer<QWidget> owner, bool canManage, QString listKey,
                                 std::optional<int> position, QStringList fields, QStringList labels)
{
    if (!canManage || !controller || !owner || controller->disposed() || controller->saving())
        co_return;
    const std::string key = listKey.toStdString();
    const Json &draft = controller->draft();
    // The dialog judges against a copy: the draft may be replaced while it is
    // open (a load finishing), and the copy tells whether it was.
    const Json listAtOpening = draft.is_object() && draft.contains(key) ? draft[key] : Json::array();
    const Json draftAtOpening = draft;
    // A list of three accepts positions 0 to 2; a new record skips the check.
    if (position && (!listAtOpening.is_array() || *position < 0 || *position >= int(listAtOpening.size())))
        co_return;

    OwnedDialog<SettingsRecordEditor> dialog(
        new SettingsRecordEditor(listKey, position, fields, labels, listAtOpening, draftAtOpening, owner));
    const int result = co_await dialogs.run(dialog.get());
    // The screen may have closed during the wait, so the pointers are tested again. Cancelling
    // also ends here, with the draft untouched.
    if (result != QDialog::Accepted || !dialog || !controller || !owner || controller->disposed())
        co_return;
    const RecordValues values = dialog->values();

    // Fetched again after the wait. A missing key reads as an empty array, just as at opening, so
    // adding the first record of a list is not mistaken for a change.
    Json &editable = controller->editableDraft();
    Json current = editable.is_object() && editable.contains(key) ? editable[key] : Json::array();
    if (current != listAtOpening) {
        // The position given at opening may now name another record: writing
        // there would change the wrong one.
        const QString message = QStringLiteral("A lista foi alterada enquanto o registo era editado. "
                                               "Abra o registo novamente para aplicar as alterações.");
        co_await showFeedbackDialog(dialogs, owner, message, std::nullopt, false);
        co_return;
    }
    // The record goes into the copy, which then replaces the list in the draft, creating the key
    // if needed.
    applyRecordValues(current, position, fields, values);
    editable[key] = std::move(current);
    // Comes last, so whoever reacts finds the record already in the draft.
    controller->emitChanged();
}
