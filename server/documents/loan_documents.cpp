/*
 * Builds the four loan documents from ledger records: each builder turns record fields into text,
 * puts the blocks in reading order and hands them to framed(), which sets them in the
 * institution's frame. The title, the loan facts box and the closing signature are common to all
 * four; what lies between is each document's own. Two helpers map a path word to a kind and a kind
 * to a download name, while picking the builder for a kind is left to the caller.
 */
#include "server/documents/loan_documents.h"

#include "core/domain/json_reading.h"
#include "doc/frame/institution_values.h"
#include "server/documents/document_text.h"

#include <QRegularExpression>

namespace server {

namespace {

using doc::InstitutionDocument;

QString field(const Json &record, std::string_view key)
{
    return InstitutionDocument::value(fieldOf(record, key));
}

// The loan, its client and the issuing institution: the box under every title.
doc::Block loanFacts(const InstitutionDocument &frame, const Json &loan)
{
    const Json &settings = frame.settings();
    return frame.information({
        QStringLiteral("Crédito: ") + field(loan, "code"),
        QStringLiteral("Cliente: ") + field(loan, "client_name"),
        QStringLiteral("Código do cliente: ") + field(loan, "client_code"),
        QStringLiteral("Documento: ") + field(loan, "client_document"),
        QStringLiteral("Produto: ") + field(loan, "product_name"),
        QStringLiteral("Emitido em: ") + frame.issueDate().toString(QStringLiteral("dd/MM/yyyy")),
        QStringLiteral("Instituição: ") + doc::institutionDocumentName(settings),
        QStringLiteral("Endereço: ") + InstitutionDocument::value(fieldOf(settings, "address")) + QStringLiteral(", ")
            + InstitutionDocument::value(fieldOf(settings, "city")),
    });
}

// `title` goes into the document's info only; the title printed on the page is a block each
// builder adds itself, so the two must be changed together.
doc::Document framed(const InstitutionDocument &frame, const QString &title, std::vector<doc::Block> blocks)
{
    doc::Document document;
    document.info = frame.info(title);
    doc::Flow flow = frame.flow();
    // `blocks` is taken by value so that a builder can hand over a temporary or a moved vector
    // without copying it.
    flow.blocks = std::move(blocks);
    document.flows.push_back(std::move(flow));
    return document;
}

// Makes two-cell rows to match the two headers of kFieldValue. The cells are copied, since the
// elements of an initializer list are const.
std::vector<QStringList> pairs(std::initializer_list<std::pair<QString, QString>> rows)
{
    std::vector<QStringList> table;
    for (const auto &[label, value] : rows)
        table.push_back({label, value});
    return table;
}

const QStringList kFieldValue{QStringLiteral("Descrição"), QStringLiteral("Valor")};

} // namespace

// Matches the whole word exactly, case included: "Guarantee" or "guarantee/" give no kind, and the
// caller has to deal with nullopt.
std::optional<LoanDocumentKind> loanDocumentKind(const QString &path)
{
    if (path == u"disbursement-receipt")
        return LoanDocumentKind::DisbursementReceipt;
    if (path == u"repayment-receipt")
        return LoanDocumentKind::RepaymentReceipt;
    if (path == u"guarantee")
        return LoanDocumentKind::Guarantee;
    if (path == u"credit-statement")
        return LoanDocumentKind::CreditStatement;
    return std::nullopt;
}

// Joins a Portuguese prefix, the cleaned loan code and ".pdf". No payment code goes in, so two
// repayment receipts of one loan get the same name.
QString loanDocumentFileName(LoanDocumentKind kind, const Json &loan)
{
    QString prefix;
    // No default branch: a kind added to the enum needs its own case, or the prefix stays empty
    // and the name starts with "-".
    switch (kind) {
    case LoanDocumentKind::DisbursementReceipt: prefix = QStringLiteral("recibo-desembolso"); break;
    case LoanDocumentKind::RepaymentReceipt: prefix = QStringLiteral("recibo-reembolso"); break;
    case LoanDocumentKind::Guarantee: prefix = QStringLiteral("contrato-garantia"); break;
    case LoanDocumentKind::CreditStatement: prefix = QStringLiteral("extracto"); break;
    }
    QString code = readValueText(fieldOf(loan, "code"));
    // Each character outside ASCII letters, digits and the hyphen becomes an underscore, so
    // slashes, quotes and accents cannot reach the name: "CRE/2026 7" gives "CRE_2026_7". An empty
    // code leaves just the prefix, as in "extracto-.pdf".
    code.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("_"));
    return prefix + u'-' + code + QStringLiteral(".pdf");
}

doc::Document disbursementReceipt(const InstitutionDocument &frame, const Json &loan, const QString &accountName)
{
    // accountName comes from the caller, not from the loan record; it is wrapped in a Json string
    // so that it prints by the same rule as the record's fields.
    return framed(frame, QStringLiteral("Recibo de desembolso"),
                  {frame.title(QStringLiteral("Recibo de desembolso"), field(loan, "code")),
                   loanFacts(frame, loan), doc::spacer(14),
                   frame.table(kFieldValue,
                               pairs({{QStringLiteral("Capital desembolsado"), moneyText(fieldOf(loan, "amount_cents"))},
                                      {QStringLiteral("Conta de saída"), InstitutionDocument::value(Json(accountName.toStdString()))},
                                      {QStringLiteral("Data do desembolso"), dateText(fieldOf(loan, "disbursed_at"))},
                                      {QStringLiteral("Prazo"), field(loan, "months") + QStringLiteral(" meses")},
                                      {QStringLiteral("Taxa aplicada"), rateText(fieldOf(loan, "rate_bps"))},
                                      {QStringLiteral("Prestação"), moneyText(fieldOf(loan, "installment_cents"))},
                                      {QStringLiteral("Vencimento final"), dateText(fieldOf(loan, "maturity_date"))}})),
                   frame.signature(QStringLiteral("Recibo"))});
}

// The title carries the payment's code, not the loan's, which stands in the facts box. The balance
// is read from the loan record, so the receipt shows the effect of this payment only if that
// record was read after the payment was booked.
doc::Document repaymentReceipt(const InstitutionDocument &frame, const Json &loan, const Json &payment)
{
    // The split sits in a nested record. The amount received is read from the payment itself and
    // is not added up from these parts.
    const Json &allocation = fieldOf(payment, "allocation");
    return framed(frame, QStringLiteral("Recibo de reembolso"),
                  {frame.title(QStringLiteral("Recibo de reembolso"), field(payment, "code")),
                   loanFacts(frame, loan), doc::spacer(14),
                   frame.table(kFieldValue,
                               pairs({{QStringLiteral("Pagamento"), field(payment, "code")},
                                      {QStringLiteral("Data"), dateText(fieldOf(payment, "created_at"))},
                                      {QStringLiteral("Valor recebido"), moneyText(fieldOf(payment, "amount_cents"))},
                                      {QStringLiteral("Capital"), moneyText(fieldOf(allocation, "principal_cents"))},
                                      {QStringLiteral("Juros"), moneyText(fieldOf(allocation, "interest_cents"))},
                                      {QStringLiteral("Juros de mora"), moneyText(fieldOf(allocation, "late_interest_cents"))},
                                      {QStringLiteral("Multa"), moneyText(fieldOf(allocation, "penalty_cents"))},
                                      {QStringLiteral("Método"), paymentMethodText(fieldOf(payment, "method"))},
                                      {QStringLiteral("Referência"), field(payment, "external_reference")},
                                      {QStringLiteral("Conta"), field(payment, "account_name")},
                                      {QStringLiteral("Saldo em dívida"), moneyText(fieldOf(loan, "balance_cents"))}})),
                   frame.signature(QStringLiteral("Recibo"))});
}

// Walks the items once, making a table row and adding to the total for each. With no items the
// table has headers only and the total is zero.
doc::Document guaranteeContract(const InstitutionDocument &frame, const Json &loan, const Json &items)
{
    std::vector<QStringList> rows;
    qint64 total = 0;
    for (const Json &item : items) {
        rows.push_back({field(item, "type"), field(item, "description"), moneyText(fieldOf(item, "value_cents")),
                        field(item, "owner"), field(item, "registration")});
        // A value that cannot be read counts as zero here, while its row prints "--": an item of
        // 150000 cents and one without a value total 150000, printed 1.500,00 MT.
        total += readWhole(fieldOf(item, "value_cents")).value_or(0);
    }
    // The three texts go into one arg() call, which replaces the markers in a single pass; chained
    // calls would also replace a "%2" that happened to stand in the institution's name.
    const QString clause = QStringLiteral(
        "O cliente identificado acima constitui a favor de %1 as garantias abaixo descritas, em caução do crédito %2 "
        "no montante de %3, obrigando-se a conservá-las e a não as alienar ou onerar até à liquidação integral do crédito.")
                               .arg(doc::institutionDocumentName(frame.settings()), field(loan, "code"),
                                    moneyText(fieldOf(loan, "amount_cents")));
    return framed(frame, QStringLiteral("Contrato de garantia"),
                  {frame.title(QStringLiteral("Contrato de garantia"), field(loan, "code")),
                   loanFacts(frame, loan), doc::spacer(14),
                   doc::paragraph(clause, doc::TextStyle{}.withSize(10).withAlignment(Qt::AlignJustify)),
                   doc::spacer(14),
                   frame.table({QStringLiteral("Tipo"), QStringLiteral("Descrição"), QStringLiteral("Valor"),
                                QStringLiteral("Proprietário"), QStringLiteral("Registo")},
                               rows),
                   doc::spacer(8),
                   frame.information({QStringLiteral("Total das garantias: ") + moneyText(Json(total))}),
                   frame.signature(QStringLiteral("Contrato"))});
}

// Prints installments and payments in the order given, without sorting. Rows carry no column
// names, so their cells must follow the order of the header lists further down.
doc::Document creditStatement(const InstitutionDocument &frame, const Json &loan, const Json &installments,
                              const Json &payments)
{
    std::vector<QStringList> schedule;
    schedule.reserve(installments.size());
    for (const Json &row : installments) {
        // The "Prestação" column is principal plus interest; late interest and penalties are not
        // in it. 100000 and 12500 cents give 112500, printed 1.125,00. An unreadable part counts
        // as zero, so the sum still prints when one of its parts shows "--".
        const qint64 due = readWhole(fieldOf(row, "principal_cents")).value_or(0)
                         + readWhole(fieldOf(row, "interest_cents")).value_or(0);
        schedule.push_back({field(row, "number"), dateText(fieldOf(row, "due_date")),
                            amountText(fieldOf(row, "principal_cents")), amountText(fieldOf(row, "interest_cents")),
                            amountText(Json(due)), amountText(fieldOf(row, "paid_cents")),
                            amountText(fieldOf(row, "remaining_cents")), installmentStatusText(fieldOf(row, "status"))});
    }
    std::vector<QStringList> paid;
    for (const Json &payment : payments) {
        const Json &allocation = fieldOf(payment, "allocation");
        // get<bool>() throws on a value of another type, so the type is checked first; a mark that
        // is no boolean counts as not reversed.
        const bool reversed = fieldOf(payment, "reversed").is_boolean() && fieldOf(payment, "reversed").get<bool>();
        // A reversed payment keeps its row and its amounts, and only the last column tells it
        // apart, so the column must not be added up as money received.
        paid.push_back({field(payment, "code"), dateText(fieldOf(payment, "created_at")),
                        amountText(fieldOf(payment, "amount_cents")), amountText(fieldOf(allocation, "principal_cents")),
                        amountText(fieldOf(allocation, "interest_cents")),
                        amountText(fieldOf(allocation, "late_interest_cents")),
                        amountText(fieldOf(allocation, "penalty_cents")),
                        reversed ? QStringLiteral("Estornado") : QStringLiteral("Válido")});
    }
    // Everything up to the payments heading is fixed; the payments part and the signature are
    // appended below. The capital here is principal_cents, while the disbursement receipt prints
    // amount_cents.
    std::vector<doc::Block> blocks{
        frame.title(QStringLiteral("Extracto de crédito"), field(loan, "code")),
        loanFacts(frame, loan),
        doc::spacer(10),
        frame.information({QStringLiteral("Capital: ") + moneyText(fieldOf(loan, "principal_cents")),
                           QStringLiteral("Taxa: ") + rateText(fieldOf(loan, "rate_bps")),
                           QStringLiteral("Periodicidade: ") + frequencyText(fieldOf(loan, "payment_frequency")),
                           QStringLiteral("Saldo em dívida: ") + moneyText(fieldOf(loan, "balance_cents")),
                           QStringLiteral("Em atraso: ") + moneyText(fieldOf(loan, "overdue_cents")),
                           QStringLiteral("Dias em atraso: ") + field(loan, "days_overdue"),
                           QStringLiteral("Estado: ") + loanStatusText(fieldOf(loan, "status"))}),
        doc::spacer(12),
        frame.sectionTitle(QStringLiteral("Plano de prestações")),
        doc::spacer(6),
        frame.table({QStringLiteral("N.º"), QStringLiteral("Vencimento"), QStringLiteral("Capital"),
                     QStringLiteral("Juros"), QStringLiteral("Prestação"), QStringLiteral("Pago"),
                     QStringLiteral("Em dívida"), QStringLiteral("Estado")},
                    schedule),
        doc::spacer(12),
        frame.sectionTitle(QStringLiteral("Pagamentos")),
        doc::spacer(6),
    };
    // An empty table would print headers alone, so a sentence takes its place.
    if (paid.empty())
        blocks.push_back(frame.information({QStringLiteral("Sem pagamentos registados.")}));
    else
        blocks.push_back(frame.table({QStringLiteral("Código"), QStringLiteral("Data"), QStringLiteral("Valor"),
                                      QStringLiteral("Capital"), QStringLiteral("Juros"), QStringLiteral("Juros de mora"),
                                      QStringLiteral("Multa"), QStringLiteral("Estado")},
                                     paid));
    blocks.push_back(frame.signature(QStringLiteral("Mapa financeiro")));
    return framed(frame, QStringLiteral("Extracto de crédito"), std::move(blocks));
}

} // namespace server
