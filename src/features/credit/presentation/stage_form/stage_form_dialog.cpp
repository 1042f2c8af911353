/*
 * Builds a credit stage's form from the field list held by its state object and keeps widgets and
 * state in step. Input goes from a widget into m_state, and sync() carries the state back to the
 * widgets, so the cells have to be built before the first sync(). Choosing a process also starts
 * the reads of loadProfile(), whose generation number lets the state drop answers that belong to
 * an earlier choice. save() checks the form and closes it as accepted; the caller then takes
 * values() while the dialog still exists.
 */
#include "features/credit/presentation/stage_form/stage_form_dialog.h"

#include "core/application/failure_message.h"
#include "core/widgets/app_dropdown.h"
#include "core/widgets/dialog_geometry.h"
#include "core/widgets/dialog_shape.h"
#include "core/widgets/field_message.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/form_actions.h"
#include "core/widgets/input_formatting.h"
#include "core/widgets/money_input_formatter.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/rounded_panel.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/domain/restructuring_vocabulary.h"
#include "features/credit/presentation/stage_form/stage_selector.h"
#include "features/credit/presentation/stage_parts/guarantee_list_editor.h"
#include "features/credit/presentation/stage_parts/stage_terms_summary.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pixel width of the scrolled column. The dialog is made wider by its margins and 16 more, because
// the horizontal scroll bar is switched off and anything wider than the view would be cut.
constexpr int kContentWidth = 560;

// The format is fixed because QLabel otherwise detects rich text by itself: a client name or
// failure text holding something like <b> would lose those characters.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The state is initialised before any widget is made, since the field list, the labels and the
// entries of the pickers are all taken from it.
StageFormDialog::StageFormDialog(StageFormInputs inputs, StageFormLook look,
                                 QPointer<CreditStagesController> controller, DialogService &dialogs,
                                 Repository &repository, QWidget *parent)
    : ButtonClosedDialog(parent, themedDialogRadius), m_state(std::move(inputs)), m_look(std::move(look)),
      m_controller(std::move(controller)), m_dialogs(dialogs), m_repository(repository)
{
    setObjectName(QStringLiteral("stageForm"));
    setWindowTitle(m_look.actionLabel);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setPixmap(m_look.icon.pixmap(22, 22));
    auto *title = new QLabel(m_look.actionLabel, this);
    title->setObjectName(QStringLiteral("stageFormTitle"));
    title->setTextFormat(Qt::PlainText);
    setDialogTitleFont(title);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    contentLayout()->addLayout(titleRow);
    contentLayout()->addSpacing(14);

    auto *scroll = transparentScrollArea(this);
    scroll->setObjectName(QStringLiteral("stageFormScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(box(stageFormIntro(m_state.route()), true, QStringLiteral("stageFormIntro"), content));
    for (const StageField &field : m_state.fields()) {
        column->addWidget(buildField(field, content));
        // The terms describe the process chosen just above, hence the place in the middle of the
        // loop. On a route without terms m_terms stays null, and sync() tests for that.
        if (field.kind() == StageField::Kind::ProcessPicker && m_state.showsTerms()) {
            m_terms = new StageTermsSummary(content);
            column->addWidget(m_terms);
        }
    }
    column->addWidget(box(stageFormInsight(m_state.route()), false, QStringLiteral("stageFormInsight"), content));
    column->addStretch(1);
    content->setFixedWidth(kContentWidth);
    scroll->setWidget(content);
    contentLayout()->addWidget(scroll, 1);
    contentLayout()->addSpacing(18);

    const FormActions actions =
        addFormActions(contentLayout(), this, QStringLiteral("stageFormCancel"), QStringLiteral("Guardar e continuar"),
                       QStringLiteral("stageFormSave"), glyphIcon(Glyph::Check, widget_palette::onPrimary(palette()), 16));
    connect(actions.cancel, &QPushButton::clicked, this, [this] {
        finishByButton(QDialog::Rejected);
    });
    connect(actions.confirm, &QPushButton::clicked, this, &StageFormDialog::save);

    const QSize window = windowSizeFor(parent);
    const int margins = contentLayout()->contentsMargins().left() + contentLayout()->contentsMargins().right();
    // Height of all that surrounds the scroll area: title, buttons, spacings and margins. The
    // dialog asks for this plus the full content, limited to the window height less 48, a limit
    // that itself does not fall below 360. A window 700 high gives a limit of 652; one 380 high
    // gives 360, not 332. Longer content scrolls.
    const int chrome = sizeHint().height() - scroll->sizeHint().height();
    resize(kContentWidth + margins + 16, qMin(chrome + content->sizeHint().height(), qMax(360, window.height() - 48)));

    // The inputs were built without text, so this first pass is what puts the initial values,
    // labels and visibility on screen.
    sync();
    // The figures and terms of the first process are read once the form is up.
    QTimer::singleShot(0, this, &StageFormDialog::loadProfile);
}

// The inner label is named after the box, so "stageFormIntro" holds "stageFormIntroText". Only a
// tinted box takes the stage's colour and icon; the other uses the palette's outline and smaller
// type.
QWidget *StageFormDialog::box(const QString &text, bool tinted, const QString &name, QWidget *parent)
{
    auto *panel = new RoundedPanel(parent);
    panel->setObjectName(name);
    panel->setRadius(14);
    const QPalette colors = palette();
    if (tinted) {
        panel->setFill(widget_palette::withOpacity(m_look.colour, 0.08));
        panel->setBorder(widget_palette::withOpacity(m_look.colour, 0.25), 1);
    } else {
        panel->setFill(Qt::transparent);
        panel->setBorder(widget_palette::outlineVariant(colors), 1);
    }
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    if (tinted) {
        auto *icon = new QLabel(panel);
        icon->setPixmap(m_look.icon.pixmap(20, 20));
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    auto *label = plainLabel(text, panel);
    label->setObjectName(name + QStringLiteral("Text"));
    setDesignFont(label, tinted ? 13.5 : 12.5);
    row->addWidget(label, 1);
    return panel;
}

// Builds one field inside a cell of its own, so that sync() can hide the control together with its
// label and message. Pickers and the guarantee editor return early, without a message label: a
// selector is given its message through setMessage(), and the editor shows its own.
QWidget *StageFormDialog::buildField(const StageField &field, QWidget *parent)
{
    // A reference into the map, not a copy: the pointers stored here and in the two build helpers
    // are the ones sync() and showMessages() look up later.
    FieldWidgets &widgets = m_widgets[field.key];
    auto *cell = new QWidget(parent);
    widgets.cell = cell;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    switch (field.kind()) {
    case StageField::Kind::ClientPicker:
    case StageField::Kind::ProcessPicker:
    case StageField::Kind::AuthorizerPicker:
        column->addWidget(buildSelector(field, cell, widgets));
        return cell;
    case StageField::Kind::GuaranteeEditor: {
        // The editor carries the field's heading itself.
        m_guarantees = new GuaranteeListEditor(cell);
        m_guarantees->setObjectName(QStringLiteral("stageFormGuarantees"));
        column->addWidget(m_guarantees);
        return cell;
    }
    case StageField::Kind::DropDown: {
        auto *combo = new QComboBox(cell);
        combo->setObjectName(field.key + QStringLiteral("Input"));
        combo->setAccessibleName(field.label);
        // The entries go in before the signal is connected, so the combo box selecting its first
        // entry by itself is not taken for a choice of the user.
        for (const auto &[value, text] : *field.options)
            combo->addItem(text, value);
        app_dropdown::apply(combo);
        widgets.combo = combo;
        auto *floating = new FloatingLabelField(m_state.labelOf(field), combo, false, cell);
        widgets.label = floating->label();
        column->addWidget(floating);
        // Only the user's choice reaches the state; sync() moves the combo
        // quietly.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, key = field.key](int index) {
            // setCurrentIndex() in sync() emits this signal too, which m_syncing filters out. A
            // negative index means that no entry is current, so there is no value to store.
            if (m_syncing || index < 0)
                return;
            m_state.setChoice(key, combo->itemData(index).toString());
            // One choice can change other fields: a new restructuring type alters which are
            // visible, what they are called and the help text, so the whole form is refreshed.
            sync();
        });
        // Made empty here; sync() fills it with the help for the current restructuring type each
        // time it runs.
        if (m_state.isRestructuring() && field.key == u"reason") {
            m_reasonHelp = plainLabel(QString(), cell);
            m_reasonHelp->setObjectName(QStringLiteral("reasonHelp"));
            m_reasonHelp->setForegroundRole(QPalette::PlaceholderText);
            setDesignFont(m_reasonHelp, 12);
            column->addWidget(m_reasonHelp);
        }
        break;
    }
    case StageField::Kind::Text:
        column->addWidget(buildTextField(field, cell, widgets));
        break;
    }
    // Only drop-downs and text fields get this far. showMessages() writes the field's error here
    // after a save attempt.
    widgets.message = fieldMessageLabel(field.key + QStringLiteral("Error"), cell);
    column->addWidget(widgets.message);
    // The line under the income tells how the read of the client's figures stands: under way,
    // loaded and from where, or failed.
    if (m_state.isFinancialAnalysis() && field.key == u"income") {
        m_profileMessage = plainLabel(QString(), cell);
        m_profileMessage->setObjectName(QStringLiteral("incomeProfileMessage"));
        m_profileMessage->setForegroundRole(QPalette::PlaceholderText);
        setDesignFont(m_profileMessage, 12);
        column->addWidget(m_profileMessage);
    }
    return cell;
}

// Makes a notes box or a single line and ties its text to the state under the field's key; the
// initial text is left to sync(). Whether the field is read-only can be settled once, because it
// depends on the field and the route and not on what the user chooses later.
QWidget *StageFormDialog::buildTextField(const StageField &field, QWidget *parent, FieldWidgets &widgets)
{
    const bool readOnly = m_state.readOnly(field);
    if (field.multiline) {
        auto *holder = new QWidget(parent);
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        widgets.label = plainLabel(m_state.labelOf(field), holder);
        widgets.label->setObjectName(field.key + QStringLiteral("Label"));
        setDesignFont(widgets.label, 12.5, QFont::Medium);
        auto *edit = new QPlainTextEdit(holder);
        edit->setObjectName(field.key + QStringLiteral("Input"));
        edit->setAccessibleName(field.label);
        // Tab then moves on to the next field, as it does in the single-line inputs, instead of
        // inserting a tab character.
        edit->setTabChangesFocus(true);
        edit->setPlaceholderText(field.hint);
        const int line = edit->fontMetrics().lineSpacing();
        // Three lines, the document margin above and below, and 10 pixels more. With a line
        // spacing of 17 and a margin of 4 that is 51 + 8 + 10 = 69. The font is read at this
        // point, so a later font change does not alter the height.
        edit->setFixedHeight(3 * line + 2 * int(edit->document()->documentMargin()) + 10);
        edit->setReadOnly(readOnly);
        connect(edit, &QPlainTextEdit::textChanged, this,
                [this, edit, key = field.key] { m_state.setText(key, edit->toPlainText()); });
        widgets.notes = edit;
        column->addWidget(widgets.label);
        column->addWidget(edit);
        return holder;
    }
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(field.key + QStringLiteral("Input"));
    edit->setAccessibleName(field.label);
    edit->setReadOnly(readOnly);
    if (field.prefilled)
        setStyleProperty(edit, "shaded", true);
    if (!field.hint.isEmpty())
        edit->setPlaceholderText(field.hint);
    // Money is tested first, so an amount field that is also numeric gets the formatter and a hint
    // that fits separators, not the digits-only one. The hints guide input methods such as
    // on-screen keyboards; they do not check what is typed.
    if (field.isMoney()) {
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        attachFormatter(edit, editFormatter(MoneyInputFormatter()));
    } else if (field.numeric) {
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    // Unlike the drop-down, this needs no m_syncing guard: when sync() sets the text, the state
    // merely receives what the line now shows. There is no sync() here either, so typing does not
    // refresh the rest of the form.
    connect(edit, &QLineEdit::textChanged, this, [this, key = field.key](const QString &text) {
        m_state.setText(key, text);
    });
    widgets.line = edit;
    auto *floating = new FloatingLabelField(m_state.labelOf(field), edit, !field.hint.isEmpty(), parent);
    widgets.label = floating->label();
    widgets.label->setObjectName(field.key + QStringLiteral("Label"));
    return floating;
}

// Makes the picker for a client, process or authoriser field with its entries from the state. A
// choice is stored in the state first and comes back to the picker as its shown value through
// sync(). The process picker goes through chooseProcess() because its choice also calls for new
// reads.
QWidget *StageFormDialog::buildSelector(const StageField &field, QWidget *parent, FieldWidgets &widgets)
{
    StageSelectorField *selector = nullptr;
    const QString name = field.key;
    switch (field.kind()) {
    case StageField::Kind::ClientPicker:
        selector = new StageSelectorField(m_dialogs, SelectorKind::Client, QStringLiteral("Cliente"), name, parent);
        selector->setItems(m_state.clientItems());
        connect(selector, &StageSelectorField::chosen, this, [this](const QString &key) {
            m_state.chooseClient(key);
            sync();
        });
        break;
    case StageField::Kind::ProcessPicker:
        selector = new StageSelectorField(m_dialogs, SelectorKind::Searchable, m_state.processPickerLabel(), name,
                                          parent);
        selector->setItems(m_state.processItems());
        connect(selector, &StageSelectorField::chosen, this, &StageFormDialog::chooseProcess);
        break;
    // Stands for the authoriser picker, since buildField() passes only the three picker kinds to
    // this method.
    default:
        selector = new StageSelectorField(m_dialogs, SelectorKind::Searchable,
                                          QStringLiteral("Responsável pela autorização"), name, parent);
        selector->setItems(m_state.authorizerItems());
        connect(selector, &StageSelectorField::chosen, this, [this](const QString &key) {
            m_state.chooseAuthorizer(key);
            sync();
        });
        break;
    }
    widgets.selector = selector;
    return selector;
}

// The state must hold the new key before loadProfile() runs, because that method asks it for the
// selected case. The sync() in between shows the new choice, and on disbursement its amount,
// without waiting for a read.
void StageFormDialog::chooseProcess(const QString &key)
{
    m_state.chooseProcess(key);
    sync();
    loadProfile();
}

// Copies the state into the widgets after a choice, a started read or a finished one. A text is
// set only where it differs, because setting it again would move the cursor and clear the undo
// history of a field in use.
void StageFormDialog::sync()
{
    // Puts back the value found on entry, on every way out. A nested call therefore leaves the
    // flag true for the outer one, and only the outermost lets the drop-downs report choices
    // again.
    const QScopedValueRollback syncing(m_syncing, true);
    for (const StageField &field : m_state.fields()) {
        // value() returns a copy of the pointers, kept alive by the const reference. A key without
        // an entry gives null pointers and is skipped, where operator[] would have inserted an
        // empty entry.
        const FieldWidgets &widgets = m_widgets.value(field.key);
        if (!widgets.cell)
            continue;
        widgets.cell->setVisible(m_state.visible(field));
        if (widgets.label && widgets.label->text() != m_state.labelOf(field))
            widgets.label->setText(m_state.labelOf(field));
        const QString text = m_state.text(field.key);
        if (widgets.line && widgets.line->text() != text)
            widgets.line->setText(text);
        if (widgets.notes && widgets.notes->toPlainText() != text)
            widgets.notes->setPlainText(text);
        if (widgets.combo) {
            // A stored choice that is not among the options gives -1, which leaves the drop-down
            // with nothing selected instead of showing a wrong entry.
            const int index = widgets.combo->findData(m_state.choice(field.key));
            if (widgets.combo->currentIndex() != index)
                widgets.combo->setCurrentIndex(index);
        }
        if (widgets.selector) {
            if (field.kind() == StageField::Kind::ClientPicker)
                widgets.selector->setValue(m_state.clientKey(), m_state.clientText());
            else if (field.kind() == StageField::Kind::ProcessPicker)
                widgets.selector->setValue(m_state.processKey(), m_state.processText());
            else
                widgets.selector->setValue(m_state.authorizerKey(), m_state.authorizerText());
        }
    }
    // These extra parts exist only on the routes that built them, so each pointer is tested.
    if (m_reasonHelp)
        m_reasonHelp->setText(restructuringHelp(m_state.restructuringType()));
    if (m_profileMessage) {
        m_profileMessage->setText(m_state.profileMessage().value_or(QString()));
        m_profileMessage->setVisible(m_state.profileMessage().has_value());
    }
    if (m_terms)
        m_terms->setState(m_state.route(), m_state.terms(), m_state.termsMessage());
    showMessages();
}

// Shows what the last save attempt found and clears the other fields by passing no message. sync()
// runs this as well, but m_messages changes only in save(), so a message stays under a corrected
// field until the next attempt.
void StageFormDialog::showMessages()
{
    for (auto entry = m_widgets.cbegin(); entry != m_widgets.cend(); ++entry) {
        const FieldWidgets &widgets = entry.value();
        const std::optional<QString> message =
            m_messages.contains(entry.key()) ? std::optional(m_messages.value(entry.key())) : std::nullopt;
        if (widgets.selector) {
            widgets.selector->setMessage(message);
            continue;
        }
        // True of the guarantee editor, which has neither a selector nor a message label.
        if (!widgets.message)
            continue;
        // The message belongs to whichever input the field has. The casts give the branches of the
        // conditional one common type.
        QWidget *input = widgets.line ? static_cast<QWidget *>(widgets.line)
                       : widgets.notes ? static_cast<QWidget *>(widgets.notes)
                                       : static_cast<QWidget *>(widgets.combo);
        showFieldMessage(widgets.message, input, message);
    }
}

QString StageFormDialog::messageOf(const QString &key) const
{
    return m_messages.value(key);
}

// Without a guarantee editor two empty texts are passed; collect() uses these arguments only on
// the financial analysis.
StageFormState::Submission StageFormDialog::values() const
{
    if (!m_guarantees)
        return m_state.collect(QString(), QString());
    return m_state.collect(m_guarantees->guaranteesText(), m_guarantees->guaranteeItemsText());
}

void StageFormDialog::save()
{
    // Leaving the field ends the edit in progress, upon which a QLineEdit emits editingFinished,
    // so anything that waits for this has run before the state is checked.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    m_messages = m_state.problems();
    // The guarantee cards show their own messages.
    const bool guaranteesValid = !m_guarantees || m_guarantees->validate();
    // Both checks have run by now, whatever the first one found, so the user sees field errors and
    // guarantee errors in one attempt.
    showMessages();
    if (!m_messages.isEmpty() || !guaranteesValid)
        return;
    finishByButton(QDialog::Accepted);
}

// Starts the reads for the selected case without awaiting them. QCoro tasks run at once up to
// their first suspension and continue from the event loop; dropping the returned task does not
// cancel it.
void StageFormDialog::loadProfile()
{
    // Called on each route, not only on the financial analysis, because the number also marks the
    // read of the terms.
    const int generation = m_state.beginProfile();
    const std::optional<CreditCase> creditCase = m_state.selectedCase();
    readTerms(generation, creditCase);
    if (m_state.isFinancialAnalysis())
        readProfile(generation, creditCase);
    sync();
}

// The case is taken by value: the coroutine continues after loadProfile() has returned and its
// local copy is gone.
QCoro::Task<> StageFormDialog::readTerms(int generation, std::optional<CreditCase> creditCase)
{
    if (!m_state.showsTerms())
        co_return;
    m_state.beginTerms();
    sync();
    // beginTerms() has already set the message that asks for a process, so there is nothing to
    // read.
    if (!creditCase)
        co_return;
    // Becomes null if the dialog is destroyed during the wait. After the co_await, members may be
    // touched only once this has been tested, on the failure path too.
    const QPointer<StageFormDialog> self = this;
    // The commands live in this frame: the form may be gone when the read ends.
    CreditCommands commands(m_repository);
    try {
        StageTerms terms = co_await commands.requestTerms(creditCase->id);
        if (!self)
            co_return;
        // If another process was chosen meanwhile the state ignores these terms, and sync() simply
        // shows the newer state again.
        m_state.applyTerms(generation, std::move(terms));
        sync();
    } catch (const std::exception &failure) {
        if (!self)
            co_return;
        m_state.termsFailed(generation, feedbackMessage(failure));
        sync();
    }
}

// Reads the client's figures through the controller. Without a case or a controller the profile
// stays empty, which applyProfile() turns into a request to choose one. As in readTerms(), the
// dialog is tested after the wait before the state is touched.
QCoro::Task<> StageFormDialog::readProfile(int generation, std::optional<CreditCase> creditCase)
{
    const QPointer<StageFormDialog> self = this;
    const QPointer<CreditStagesController> controller = m_controller;
    try {
        std::optional<ClientCreditProfile> profile;
        if (creditCase && controller)
            profile = co_await controller->creditProfile(*creditCase);
        if (!self)
            co_return;
        m_state.applyProfile(generation, profile);
        sync();
    } catch (const std::exception &failure) {
        if (!self)
            co_return;
        m_state.profileFailed(generation, feedbackMessage(failure));
        sync();
    }
}
