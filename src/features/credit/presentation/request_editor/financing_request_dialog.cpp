/*
 * Holds the form for a financing request and decides whether it may be accepted. The chosen
 * client, product and risk live in members, while amount, term and notes live in their widgets;
 * sync() carries the members to the screen and recomputes the label, hint and rate that depend on
 * the product. User choices go through chooseClient() and onProductChosen(), which change the
 * members first and then call sync(). pickClient() and loadRisk() are coroutines, so after each
 * wait they check that the dialog still exists and that their result still applies. submit() runs
 * the checks and accepts the dialog, leaving values() for the caller to read.
 */
#include "features/credit/presentation/request_editor/financing_request_dialog.h"

#include "core/widgets/app_dropdown.h"
#include "core/widgets/dialog_geometry.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/dialog_shape.h"
#include "core/widgets/field_message.h"
#include "core/widgets/floating_label_field.h"
#include "core/widgets/form_actions.h"
#include "core/widgets/input_formatting.h"
#include "core/widgets/money_input_formatter.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/tap_line_edit.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/domain/credit_identifiers.h"
#include "features/credit/presentation/request_editor/client_risk_banner.h"
#include "features/credit/presentation/stage_form/stage_selector.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rules = financing_request;

namespace {

constexpr int kContentWidth = 520;

// A field with its message under it, as one cell.
QWidget *fieldCell(QWidget *field, QLabel *message, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(field);
    column->addWidget(message);
    return cell;
}

} // namespace

// The two identifiers are moved out of `initial` into members here; its amount, term and notes are
// still read further down, when their widgets are built.
FinancingRequestDialog::FinancingRequestDialog(Repository &repository, DialogService &dialogs,
                                               QPointer<CreditStagesController> controller,
                                               QList<rules::ClientEntry> clients, Values initial, QString title,
                                               bool editing, QWidget *parent)
    : PanelDialog(parent, themedDialogRadius), m_repository(repository), m_dialogs(dialogs),
      m_controller(std::move(controller)), m_clients(std::move(clients)), m_editing(editing),
      m_clientId(std::move(initial.clientId)), m_productId(std::move(initial.productId))
{
    setObjectName(QStringLiteral("financingRequestEditor"));
    setWindowTitle(title);
    const QPalette colors = palette();
    const QColor iconInk = widget_palette::onSurfaceVariant(colors);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("financingEditorTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    setDialogTitleFont(titleLabel);
    contentLayout()->addWidget(titleLabel);
    contentLayout()->addSpacing(16);

    auto *content = new QWidget(this);
    content->setFixedWidth(kContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Client: a read-only field that opens the picker.
    auto *client = new TapLineEdit(content);
    client->setObjectName(QStringLiteral("financingClientInput"));
    client->setAccessibleName(QStringLiteral("Cliente"));
    client->setReadOnly(true);
    keepLineEditIconsCompact(client);
    client->addAction(glyphIcon(Glyph::Search, iconInk, 17), QLineEdit::TrailingPosition);
    m_client = client;
    m_clientError = fieldMessageLabel(QStringLiteral("financingClientError"), content);
    column->addWidget(fieldCell(new FloatingLabelField(QStringLiteral("Cliente"), client, false, content),
                                m_clientError, content));
    // The tap handler starts pickClient() and does not wait for it; the coroutine carries on by
    // itself when the picker finishes.
    connect(client, &TapLineEdit::tapped, this, [this] { pickClient(); });

    m_riskBanner = new ClientRiskBanner(content);
    column->addWidget(m_riskBanner);

    m_product = new QComboBox(content);
    m_product->setObjectName(QStringLiteral("financingProductInput"));
    m_product->setAccessibleName(QStringLiteral("Produto de crédito"));
    app_dropdown::apply(m_product);
    // The product cannot be changed in a correction, so onProductChosen() is not reached by the
    // user and the initial term is kept.
    m_product->setEnabled(!m_editing);
    m_productError = fieldMessageLabel(QStringLiteral("financingProductError"), content);
    column->addWidget(fieldCell(new FloatingLabelField(QStringLiteral("Produto de crédito"), m_product, false, content),
                                m_productError, content));
    // Connected while the drop-down is still empty. The later fill in syncProducts() blocks
    // signals, so it does not reach onProductChosen(), which would wipe the initial term set
    // below.
    connect(m_product, &QComboBox::currentIndexChanged, this, &FinancingRequestDialog::onProductChosen);

    // Amount and term on one line.
    auto *amountAndTerm = new QWidget(content);
    auto *line = new QHBoxLayout(amountAndTerm);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    m_amount = new QLineEdit(amountAndTerm);
    m_amount->setObjectName(QStringLiteral("financingAmountInput"));
    m_amount->setAccessibleName(QStringLiteral("Montante (MT)"));
    m_amount->setPlaceholderText(QStringLiteral("12.500,00"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setText(initial.amount);
    attachFormatter(m_amount, editFormatter(MoneyInputFormatter()));
    m_amountError = fieldMessageLabel(QStringLiteral("financingAmountError"), amountAndTerm);
    line->addWidget(fieldCell(new FloatingLabelField(QStringLiteral("Montante (MT)"), m_amount, true, amountAndTerm),
                              m_amountError, amountAndTerm),
                    1, Qt::AlignTop);
    m_term = new QLineEdit(amountAndTerm);
    m_term->setObjectName(QStringLiteral("financingTermInput"));
    m_term->setInputMethodHints(Qt::ImhDigitsOnly);
    m_term->setText(initial.term);
    m_termField = new FloatingLabelField(QString(), m_term, true, amountAndTerm);
    m_termField->label()->setObjectName(QStringLiteral("financingTermLabel"));
    m_termError = fieldMessageLabel(QStringLiteral("financingTermError"), amountAndTerm);
    line->addWidget(fieldCell(m_termField, m_termError, amountAndTerm), 1, Qt::AlignTop);
    column->addWidget(amountAndTerm);
    // Every change of the term moves the rate line with it.
    connect(m_term, &QLineEdit::textChanged, this, &FinancingRequestDialog::sync);

    m_rateLine = new QLabel(content);
    m_rateLine->setObjectName(QStringLiteral("financingRateLine"));
    m_rateLine->setTextFormat(Qt::PlainText);
    m_rateLine->setWordWrap(true);
    setDesignFont(m_rateLine, 12);
    m_rateLine->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_rateLine);

    auto *notesLabel = new QLabel(QStringLiteral("Observações"), content);
    notesLabel->setTextFormat(Qt::PlainText);
    setDesignFont(notesLabel, 12.5, QFont::Medium);
    notesLabel->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(notesLabel);
    m_notes = new QPlainTextEdit(content);
    m_notes->setObjectName(QStringLiteral("financingNotesInput"));
    m_notes->setAccessibleName(QStringLiteral("Observações"));
    // Tab moves on to the next field instead of putting a tab character into the notes.
    m_notes->setTabChangesFocus(true);
    m_notes->setPlainText(initial.notes);
    const int lineHeight = QFontMetrics(m_notes->font()).lineSpacing();
    // Room for three lines of text plus the document's margin above and below and 8 pixels more.
    // With a line spacing of 16 and a margin of 4 that is 48 + 8 + 8 = 64.
    m_notes->setFixedHeight(lineHeight * 3 + 2 * int(m_notes->document()->documentMargin()) + 8);
    notesLabel->setBuddy(m_notes);
    column->addWidget(m_notes);

    contentLayout()->addWidget(content);
    contentLayout()->addSpacing(18);

    const FormActions actions = addFormActions(contentLayout(), this, QStringLiteral("financingCancel"),
                                               QStringLiteral("Guardar"), QStringLiteral("financingSave"));
    connect(actions.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(actions.confirm, &QPushButton::clicked, this, &FinancingRequestDialog::submit);

    // A reload of the screen's lists while the editor is open refreshes the
    // drop-down in place; the fields being typed in stay as they are.
    if (m_controller)
        connect(m_controller, &CreditStagesController::changed, this, &FinancingRequestDialog::sync);

    // Fills the drop-down, the client's name and the texts that depend on the product. It must
    // come last, as it touches widgets created throughout the constructor.
    sync();
}

// The guarded pointer turns null when the controller is destroyed. The static empty vector then
// gives callers a reference that remains valid, and the form behaves as if no product were on
// offer.
const std::vector<Json> &FinancingRequestDialog::products() const
{
    static const std::vector<Json> none;
    return m_controller ? m_controller->products() : none;
}

// Returns the texts exactly as the fields hold them; trimming and parsing are left to the caller.
FinancingRequestDialog::Values FinancingRequestDialog::values() const
{
    return {m_clientId, m_productId, m_amount->text(), m_term->text(), m_notes->toPlainText()};
}

std::optional<Json> FinancingRequestDialog::product() const
{
    return rules::selectedProduct(products(), m_productId);
}

QString FinancingRequestDialog::messageOf(const QString &field) const
{
    // An unknown field name ends in the null pointer and so gives an empty string, the same as a
    // field without a message.
    const QLabel *message = field == QStringLiteral("client")    ? m_clientError
                            : field == QStringLiteral("product") ? m_productError
                            : field == QStringLiteral("amount")  ? m_amountError
                            : field == QStringLiteral("term")    ? m_termError
                                                                 : nullptr;
    // isHidden() asks about the label's own state, so a message counts as showing even while the
    // dialog around it is not on screen; isVisible() would say no there.
    if (!message || message->isHidden())
        return {};
    return message->text();
}

// Looked up from the identifier each time rather than stored, so name and identifier cannot drift
// apart. An identifier not in the list gives an empty field.
QString FinancingRequestDialog::clientLabel() const
{
    const std::optional<int> index = rules::entryIndex(m_clients, m_clientId);
    return index ? m_clients[*index].label : QString();
}

// Brings the widgets in line with the members, and may be called repeatedly. It runs on each
// change of the term text and therefore must not write that text itself, or it would call itself
// again and disturb the typing.
void FinancingRequestDialog::sync()
{
    syncProducts();
    if (m_client->text() != clientLabel())
        m_client->setText(clientLabel());
    m_riskBanner->setRisk(m_risk);

    // With no matching product an empty JSON object stands in, so the label, the hint and the rate
    // line are still set rather than left over from an earlier product.
    const CreditProduct model(product().value_or(Json::object()));
    m_termField->label()->setText(rules::termLabel(model));
    m_term->setAccessibleName(rules::termLabel(model));
    m_term->setPlaceholderText(rules::termHint(model));
    m_rateLine->setText(rules::appliedRate(model, m_term->text()));
}

// Refills the drop-down only when an identifier or name differs from what it shows, then selects
// the entry for m_productId. m_productId itself is left alone: a product that drops out of the
// list shows as no choice, and is selected again if a later reload brings it back.
void FinancingRequestDialog::syncProducts()
{
    QList<QPair<QString, QString>> items;
    for (const Json &product : products())
        items.append({rules::productId(product), rules::productName(product)});
    if (items != m_productItems) {
        // Clearing the box and adding the first item both move the current index. Unblocked, that
        // would run onProductChosen(), which overwrites m_productId and clears the typed term.
        const QSignalBlocker quiet(m_product);
        m_product->clear();
        for (const auto &[id, name] : items)
            m_product->addItem(name, id);
        m_productItems = items;
    }
    // No value while the chosen identifier is empty or no longer offered.
    const int current = m_productId.isEmpty() ? -1 : m_product->findData(m_productId);
    if (m_product->currentIndex() != current) {
        // This only shows a choice already held in m_productId, so it must not be handled as a new
        // one by the user.
        const QSignalBlocker quiet(m_product);
        m_product->setCurrentIndex(current);
    }
}

void FinancingRequestDialog::onProductChosen(int index)
{
    // Set before the term is cleared: clearing a non-empty term runs sync(), which would otherwise
    // put the drop-down back to the previous product.
    m_productId = index < 0 ? QString() : m_product->itemData(index).toString();
    // Another product counts its term in other units and bounds.
    m_term->clear();
    // Needed although clearing the term may already have run sync(), because an empty term emits
    // no textChanged and the label, hint and rate would keep the old product's values.
    sync();
}

void FinancingRequestDialog::submit()
{
    // Taking the focus away delivers the focus-out event at once, so whatever a field does on
    // leaving it is done before the texts are read below.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    const std::optional<QString> clientProblem = rules::clientProblem(m_clientId, m_clients);
    // An identifier that the drop-down no longer offers remains in m_productId with the index at
    // -1. Passing an empty string then makes the check judge what the user sees, not the
    // remembered identifier.
    const QString chosenProduct = m_product->currentIndex() < 0 ? QString() : m_productId;
    const std::optional<QString> productProblem = rules::productProblem(chosenProduct);
    const std::optional<QString> amountProblem = rules::amountProblem(m_amount->text());
    const std::optional<QString> termProblem =
        rules::termProblem(m_term->text(), CreditProduct(product().value_or(Json::object())));
    // The four results are shown before the function returns, so one press reports every problem
    // together, and a field that now passes is handed an empty result.
    showFieldMessage(m_clientError, m_client, clientProblem);
    showFieldMessage(m_productError, m_product, productProblem);
    showFieldMessage(m_amountError, m_amount, amountProblem);
    showFieldMessage(m_termError, m_term, termProblem);
    if (clientProblem || productProblem || amountProblem || termProblem)
        return;
    accept();
}

void FinancingRequestDialog::chooseClient(const QString &id)
{
    // An identifier outside the list is ignored, which leaves the current client and risk in
    // place.
    if (!rules::entryIndex(m_clients, id))
        return;
    m_clientId = id;
    // The previous client's risk is dropped before sync(), so its banner disappears at once
    // instead of standing beside the new name until the answer arrives.
    m_risk.reset();
    sync();
    loadRisk();
}

void FinancingRequestDialog::showEvent(QShowEvent *event)
{
    PanelDialog::showEvent(event);
    // Asks for the initial client's risk on the first show only; later shows do not repeat the
    // request. A new choice makes its own through chooseClient().
    if (!m_riskRequested) {
        m_riskRequested = true;
        loadRisk();
    }
}

QCoro::Task<> FinancingRequestDialog::pickClient()
{
    // The picker is a child of the editor, so both can be destroyed during the wait. After it,
    // `self` has to be tested before any member is used.
    const QPointer<FinancingRequestDialog> self = this;
    OwnedDialog<StageSelectorDialog> picker(new StageSelectorDialog(
        SelectorKind::Client, QStringLiteral("cliente"), m_clients, m_clientId, this,
        SelectorNames{QStringLiteral("clientPicker"), QStringLiteral("clientPicker")}));
    const int code = co_await m_dialogs.run(picker.get());
    // The editor may have closed while the picker was up.
    if (!self || !picker || !isVisible() || code != QDialog::Accepted || !picker->chosen())
        co_return;
    chooseClient(picker->chosen()->key);
}

QCoro::Task<> FinancingRequestDialog::loadRisk()
{
    const QPointer<FinancingRequestDialog> self = this;
    // Copied so that the answer can be matched to the client it was asked for. If A is chosen and
    // then B, A's answer finds m_clientId equal to B and is discarded.
    const QString clientId = m_clientId;
    // An identifier that is not a UUID sends no request, and no banner is shown for it.
    if (!isCreditUuid(clientId))
        co_return;
    CreditCommands commands(m_repository);
    std::optional<Json> risk = co_await commands.clientRisk(clientId);
    // An answer for a client replaced meanwhile is not this client's risk.
    if (!self || m_clientId != clientId)
        co_return;
    m_risk = std::move(risk);
    // Only the banner depends on the risk, so it is updated directly rather than through a full
    // sync().
    m_riskBanner->setRisk(m_risk);
}
