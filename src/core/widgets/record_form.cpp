/*
 * Builds a dialog from a list of field descriptions and turns what the user enters into a Json
 * record. m_fields, m_widgets and the groups share one numbering, the field's index. What is shown
 * and what is sent can differ, so m_comboValues keeps the chosen option's value and m_resourceIds
 * the id of the picked record, both by field key. submit() checks all fields and closes the form
 * only with a result that converts and passes a last check; form() runs the dialog and hands that
 * result to its awaiting caller.
 */
#include "core/widgets/record_form.h"

#include "core/domain/formatters.h"
#include "core/domain/json_reading.h"
#include "core/widgets/app_dropdown.h"
#include "core/widgets/date_picker_field.h"
#include "core/widgets/dialog_geometry.h"
#include "core/widgets/dialog_shape.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/field_grid.h"
#include "core/widgets/field_message.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/form_actions.h"
#include "core/widgets/input_formatting.h"
#include "core/widgets/money_input_formatter.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/picker.h"
#include "core/widgets/record_form_rules.h"
#include "core/widgets/rounded_panel.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/tap_line_edit.h"
#include "core/widgets/upper_case_formatter.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rules = record_form_rules;

namespace {

// The first match decides, so a number type wins over what the key suggests; upper case is then
// added to whatever was chosen. The hints only guide the input method and do not keep other
// characters out.
Qt::InputMethodHints keyboardFor(const Field &field)
{
    Qt::InputMethodHints hints;
    if (field.type == u"money" || field.type == u"rate" || field.type == u"int" || field.type == u"nonNegativeInt")
        hints |= Qt::ImhFormattedNumbersOnly;
    else if (rules::isEmailKey(field.key))
        hints |= Qt::ImhEmailCharactersOnly;
    else if (rules::isPhoneKey(field.key))
        hints |= Qt::ImhDialableCharactersOnly;
    if (rules::forcesUpperCase(field))
        hints |= Qt::ImhUppercaseOnly;
    return hints;
}

// Pads with zeros, so 5 March 2024 becomes 2024-03-05, the form pickDate() reads back when the
// field is opened again.
QString dateValue(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

RecordFormDialog::RecordFormDialog(DialogService &dialogs, Repository &repository, QString title,
                                   QList<Field> fields, QWidget *parent, QDate today)
    : ButtonClosedDialog(parent, themedDialogRadius), m_dialogs(dialogs), m_repository(repository),
      m_fields(std::move(fields)), m_today(today)
{
    setObjectName(QStringLiteral("recordForm"));
    setWindowTitle(title);
    const QSize window = windowSizeFor(parent);
    // Counts m_fields, because `fields` was moved from in the initialiser list.
    m_wide = rules::isWide(int(m_fields.size()), window.width());
    m_groups = rules::groups(m_fields, m_wide);
    const int width = rules::contentWidth(m_wide);
    const QPalette colors = palette();

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("recordFormTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    setDialogTitleFont(titleLabel);
    contentLayout()->addWidget(titleLabel);
    contentLayout()->addSpacing(4);
    auto *note = new QLabel(QStringLiteral("Os campos marcados com * são obrigatórios."), this);
    note->setObjectName(QStringLiteral("recordFormNote"));
    note->setTextFormat(Qt::PlainText);
    setDesignFont(note, 12.5);
    note->setForegroundRole(QPalette::PlaceholderText);
    contentLayout()->addWidget(note);
    contentLayout()->addSpacing(16);

    auto *scroll = transparentScrollArea(this);
    scroll->setObjectName(QStringLiteral("recordFormScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Sized in full first, because buildField() writes to its entry by field index.
    m_widgets.resize(m_fields.size());
    for (const QList<int> &group : m_groups) {
        QList<QWidget *> cells;
        for (const int index : group)
            cells.append(buildField(index));
        column->addWidget(new FieldGrid(cells, group.size() == 1 ? 1 : 3, 12, 14, content));
    }
    column->addStretch(1);
    // Holds the fields at the planned width whatever the viewport does; the horizontal scroll bar
    // is off, so wider content could not be reached.
    content->setFixedWidth(width);
    scroll->setWidget(content);
    contentLayout()->addWidget(scroll, 1);
    contentLayout()->addSpacing(18);

    const FormActions actions = addFormActions(contentLayout(), this, QStringLiteral("recordFormCancel"),
                                               QStringLiteral("Continuar"), QStringLiteral("recordFormSubmit"));
    connect(actions.cancel, &QPushButton::clicked, this, [this] {
        finishByButton(QDialog::Rejected);
    });
    connect(actions.confirm, &QPushButton::clicked, this, &RecordFormDialog::submit);

    m_snackBar = new SnackBar(panel());

    // As tall as the fields need, within the window; the fields scroll.
    const int chrome = sizeHint().height() - scroll->sizeHint().height();
    const int wanted = chrome + content->sizeHint().height();
    const int margins = contentLayout()->contentsMargins().left() + contentLayout()->contentsMargins().right();
    resize(width + margins, qMin(wanted, qMax(320, window.height() - 48)));
}

// Builds the cell of one field and records its input and message label in m_widgets. Either
// `combo` or `edit` is set, never both, and textOf() and showMessage() choose by that. The cell
// has no parent yet; the constructor passes it on to a FieldGrid.
QWidget *RecordFormDialog::buildField(int index)
{
    const Field &field = m_fields[index];
    const QPalette colors = palette();
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    const QString labelText = field.optional ? field.label : field.label + QStringLiteral(" *");
    QWidget *input = nullptr;
    FieldWidgets &widgets = m_widgets[index];
    const QString initial = rules::initialText(field);
    if (field.options) {
        auto *combo = new QComboBox(cell);
        combo->setObjectName(field.key + QStringLiteral("Input"));
        combo->setAccessibleName(field.label);
        for (const auto &[value, text] : *field.options)
            combo->addItem(text, value);
        app_dropdown::apply(combo);
        if (field.hint)
            combo->setPlaceholderText(*field.hint);
        // An initial value that is none of the options is not kept: the
        // form would otherwise send a value the user never saw.
        const int selected = initial.isEmpty() ? -1 : combo->findData(initial);
        // Needed even when nothing is selected: a combo box makes its first added item current,
        // which would look like a choice the user made.
        combo->setCurrentIndex(selected);
        // The change handler is connected only below, so the starting value has to be stored by
        // hand.
        m_comboValues[field.key] = selected < 0 ? QString() : initial;
        // The key is captured by value, since the handler outlives this call and its local
        // references.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, key = field.key](int current) {
            m_comboValues[key] = current < 0 ? QString() : combo->itemData(current).toString();
        });
        widgets.combo = combo;
        input = combo;
    } else {
        auto *edit = new TapLineEdit(cell);
        edit->setObjectName(field.key + QStringLiteral("Input"));
        edit->setAccessibleName(field.label);
        edit->setText(initial);
        keepLineEditIconsCompact(edit);
        // The text of dates and look-ups comes from their pickers only. Typing into a look-up
        // would leave the shown label and the stored id describing different records.
        edit->setReadOnly(field.type == u"date" || rules::isLookUp(field));
        edit->setInputMethodHints(keyboardFor(field));
        if (field.hint)
            edit->setPlaceholderText(*field.hint);
        edit->addAction(glyphIcon(rules::iconFor(field), widget_palette::onSurfaceVariant(colors), 17),
                        QLineEdit::LeadingPosition);
        if (field.type == u"date") {
            QAction *chevron = edit->addAction(glyphIcon(Glyph::ChevronDown, widget_palette::onSurfaceVariant(colors), 12),
                                               QLineEdit::TrailingPosition);
            // The returned task is dropped. A QCoro task runs on without being awaited, so
            // pickDate() and pickRecord() must themselves check that the form still exists.
            connect(chevron, &QAction::triggered, this, [this, index] { pickDate(index); });
            connect(edit, &TapLineEdit::tapped, this, [this, index] { pickDate(index); });
        } else if (rules::isLookUp(field)) {
            connect(edit, &TapLineEdit::tapped, this, [this, index] { pickRecord(index); });
        }
        if (field.type == u"money")
            attachFormatter(edit, editFormatter(MoneyInputFormatter()));
        else if (rules::forcesUpperCase(field))
            attachFormatter(edit, editFormatter(UpperCaseFormatter()));
        widgets.edit = edit;
        input = edit;
    }
    // The label sits in the box and floats up onto its edge; with a hint
    // under it, it stays up.
    auto *floating = new FloatingLabelField(labelText, input, field.hint.has_value(), cell);
    floating->label()->setObjectName(field.key + QStringLiteral("Label"));
    column->addWidget(floating);
    // For a look-up the initial value is kept as the id, so a field the user leaves alone still
    // submits its record.
    if (rules::isLookUp(field) && !field.initialValue.isEmpty())
        m_resourceIds[field.key] = field.initialValue;

    auto *message = fieldMessageLabel(field.key + QStringLiteral("Error"), cell);
    widgets.message = message;
    column->addWidget(message);
    return cell;
}

// For a combo box this is the option's value, not the text on screen. For a look-up it is only the
// label; submit() takes the id from m_resourceIds.
QString RecordFormDialog::textOf(int index) const
{
    const FieldWidgets &widgets = m_widgets[index];
    if (widgets.combo)
        return m_comboValues.value(m_fields[index].key);
    return widgets.edit->text();
}

// Text left in a hidden label is not reported. isHidden() is true only for a label hidden itself,
// so the answer does not depend on the form being on screen. An unknown key gives a null string.
QString RecordFormDialog::messageOf(const QString &key) const
{
    for (int index = 0; index < m_fields.size(); ++index) {
        if (m_fields[index].key == key)
            return m_widgets[index].message->isHidden() ? QString() : m_widgets[index].message->text();
    }
    return {};
}

QString RecordFormDialog::snackMessage() const
{
    return m_snackBar->message();
}

void RecordFormDialog::showMessage(int index, const std::optional<QString> &message)
{
    FieldWidgets &widgets = m_widgets[index];
    QWidget *input = widgets.combo ? static_cast<QWidget *>(widgets.combo) : widgets.edit;
    showFieldMessage(widgets.message, input, message);
}

void RecordFormDialog::submit()
{
    // Ends the edit in progress before the texts are read.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();

    // The loop does not stop at the first problem, so one attempt shows the messages of all
    // fields.
    bool valid = true;
    QMap<QString, QString> texts;
    for (int index = 0; index < m_fields.size(); ++index) {
        const Field &field = m_fields[index];
        const QString text = textOf(index);
        texts[field.key] = text;
        const auto message = rules::validate(field, text, m_resourceIds.value(field.key));
        // Also called without a message, so each attempt passes on the fresh outcome of valid
        // fields too.
        showMessage(index, message);
        valid = valid && !message;
    }
    if (!valid)
        return;

    // Built in a local, so m_result stays untouched when the conversion or the check below fails.
    Json result;
    try {
        result = rules::buildResult(m_fields, texts, m_resourceIds);
    } catch (const std::exception &) {
        // A value that passed its checks but cannot be converted keeps the
        // form open; the messages on screen stay as they are.
        return;
    }
    // A problem found in the finished record goes to the snack bar rather than under a field, and
    // the form stays open.
    if (const auto problem = rules::checkResult(result)) {
        m_snackBar->showMessage(*problem);
        return;
    }
    // Stored before finishing, because form() reads the result once the dialog has ended.
    m_result = std::move(result);
    finishByButton(QDialog::Accepted);
}

// Must only be called for a field that names a resource, since that optional is dereferenced
// unchecked.
QCoro::Task<> RecordFormDialog::pickRecord(int index)
{
    // Tested first after the wait: if the form was destroyed, isVisible() and the members must not
    // be touched, and the short-circuiting condition guarantees that.
    const QPointer<RecordFormDialog> self = this;
    // A copy, so that it stays usable should the form be destroyed during the wait.
    const Field field = m_fields[index];
    OwnedDialog<Picker> picker(new Picker(m_repository, *field.resource, field.label, this));
    const int code = co_await m_dialogs.run(picker.get());
    // The form may have closed while the picker was up.
    if (!self || !picker || !isVisible() || code != QDialog::Accepted || !picker->chosen())
        co_return;
    const Json record = *picker->chosen();
    m_resourceIds[field.key] = readValueText(fieldOf(record, "id"));
    const QString label = resourceLabel(record);
    QLineEdit *edit = m_widgets[index].edit;
    // A record without a label gets a fixed text, so the field does not look empty although an id
    // is stored.
    edit->setText(label.isEmpty() ? QStringLiteral("Registo seleccionado") : label);
    edit->deselect();
}

QCoro::Task<> RecordFormDialog::pickDate(int index)
{
    const QPointer<RecordFormDialog> self = this;
    const Field field = m_fields[index];
    // Belongs to the form, so after the wait it may be used only once `self` has been checked.
    QLineEdit *edit = m_widgets[index].edit;
    const QDate first(1900, 1, 1);
    // With today in 2024, the picker offers 1900-01-01 to 2124-12-31.
    const QDate last(m_today.year() + 100, 12, 31);
    QDate initial = m_today;
    // Text that cannot be read as a date leaves today as the start. The local day counts: 23:30
    // UTC on 5 March opens at 6 March where the clock is an hour ahead.
    if (const auto moment = readIsoMoment(edit->text().trimmed()))
        initial = moment->toLocalTime().date();
    // A date outside the offered years opens the picker at the nearest end.
    initial = qBound(first, initial, last);
    OwnedDialog<DatePickerDialog> picker(new DatePickerDialog(initial, first, last, field.label, this, m_today));
    const int code = co_await m_dialogs.run(picker.get());
    if (!self || !picker || !isVisible() || code != QDialog::Accepted)
        co_return;
    edit->setText(dateValue(picker->selectedDate()));
    edit->deselect();
}

// `dialogs` and `repository` are held by reference across the wait and must outlive it; the title
// and fields are taken by value. nullopt stands for a context already gone, a cancelled form, or a
// dialog destroyed during the wait.
QCoro::Task<std::optional<Json>> form(DialogService &dialogs, QPointer<QWidget> context, Repository &repository,
                                      QString title, QList<Field> fields)
{
    if (!context)
        co_return std::nullopt;
    OwnedDialog<RecordFormDialog> dialog(
        new RecordFormDialog(dialogs, repository, std::move(title), std::move(fields), context->window()));
    const int code = co_await dialogs.run(dialog.get());
    // The dialog is a child of the context's window and can be deleted with it, so it is checked
    // before its result is read.
    if (!dialog || code != QDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->result();
}
