/*
 * Turns loan records and summary figures into two reports, each as CSV and as PDF: the portfolio
 * and the central-bank map. For each report one function gives the headers and one the rows, and
 * both file formats use them, so a column changes in one place for both. Headers and cells pair up
 * by position alone, so those two functions must be changed together. The PDF path also sends the
 * rows through printed() and sets them in the institution's frame with report().
 */
#include "server/documents/portfolio_reports.h"

#include "core/csv/csv_writer.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "doc/frame/institution_values.h"
#include "server/documents/document_text.h"

namespace server {

namespace {

using doc::InstitutionDocument;

// A raw CSV value: empty instead of the printed "--".
QString csvValue(const Json &record, std::string_view key)
{
    // Trimmed so that a value of nothing but spaces also counts as empty, which printed() relies
    // on.
    return readValueText(fieldOf(record, key)).trimmed();
}

QStringList summaryLines(const PortfolioSummary &summary)
{
    return {QStringLiteral("Clientes: %1").arg(summary.clients),
            QStringLiteral("Pedidos pendentes: %1").arg(summary.pendingRequests),
            QStringLiteral("Carteira activa: ") + Money(summary.outstandingCents).toString(),
            QStringLiteral("Em atraso: ") + Money(summary.overdueCents).toString()};
}

// The page setup is a parameter because the two reports differ in orientation.
doc::Document report(const InstitutionDocument &frame, const QString &title, doc::PageSetup page,
                     std::vector<doc::Block> blocks)
{
    doc::Document document;
    document.info = frame.info(title);
    doc::Flow flow = frame.flow(page);
    flow.blocks = std::move(blocks);
    document.flows.push_back(std::move(flow));
    return document;
}

// A PDF prints "--" where a CSV leaves a cell empty.
std::vector<QStringList> printed(std::vector<QStringList> rows)
{
    // `rows` is the function's own copy, so cells can be changed in place. Empty cells come from
    // csvValue; the formatters of document_text already write "--" themselves, in the CSV as well.
    for (QStringList &row : rows) {
        for (QString &cell : row) {
            if (cell.isEmpty())
                cell = QStringLiteral("--");
        }
    }
    return rows;
}

QString emission(const InstitutionDocument &frame)
{
    return QStringLiteral("Emitido em ") + frame.issueDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Amounts leave as whole cents, not as printed money.
Json PortfolioSummary::toJson() const
{
    Json answer = Json::object();
    answer["clients"] = clients;
    answer["pending_requests"] = pendingRequests;
    answer["outstanding_cents"] = outstandingCents;
    answer["overdue_cents"] = overdueCents;
    return answer;
}

QStringList portfolioHeaders()
{
    return {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Capital"), QStringLiteral("Saldo"),
            QStringLiteral("Estado"), QStringLiteral("Dias em atraso")};
}

// One row per record, in the order given and without a filter: `openLoans` must hold open loans
// only, as nothing here checks the status.
std::vector<QStringList> portfolioRows(const Json &openLoans)
{
    std::vector<QStringList> rows;
    rows.reserve(openLoans.size());
    for (const Json &loan : openLoans)
        rows.push_back({csvValue(loan, "code"), csvValue(loan, "client_name"),
                        amountText(fieldOf(loan, "principal_cents")), amountText(fieldOf(loan, "balance_cents")),
                        loanStatusText(fieldOf(loan, "status")), csvValue(loan, "days_overdue")});
    return rows;
}

QByteArray portfolioCsv(const Json &openLoans, const PortfolioSummary &summary)
{
    std::vector<QStringList> rows = portfolioRows(openLoans);
    // Label and value take the first two of the six columns and empty cells fill the rest, so the
    // total lines stay as wide as the loan rows.
    const auto total = [](const QString &label, const QString &value) {
        return QStringList{label, value, QString(), QString(), QString(), QString()};
    };
    rows.push_back(total(QStringLiteral("Clientes"), QString::number(summary.clients)));
    rows.push_back(total(QStringLiteral("Pedidos pendentes"), QString::number(summary.pendingRequests)));
    // amount() leaves out the currency, as in the loan rows above; the PDF's summary uses
    // toString().
    rows.push_back(total(QStringLiteral("Carteira activa"), Money(summary.outstandingCents).amount()));
    rows.push_back(total(QStringLiteral("Em atraso"), Money(summary.overdueCents).amount()));
    return csv::csvFile(portfolioHeaders(), rows);
}

doc::Document portfolioPdf(const InstitutionDocument &frame, const Json &openLoans, const PortfolioSummary &summary)
{
    const std::vector<QStringList> rows = printed(portfolioRows(openLoans));
    return report(frame, QStringLiteral("Carteira de crédito"), doc::PageSetup::a4Portrait(),
                  {frame.title(QStringLiteral("Carteira de crédito"), emission(frame)),
                   frame.information(summaryLines(summary)), doc::spacer(12),
                   frame.table(portfolioHeaders(), rows), frame.signature(QStringLiteral("Relatório"))});
}

QStringList centralBankHeaders()
{
    return {QStringLiteral("Nº Operação"), QStringLiteral("Cliente"),   QStringLiteral("Desembolso"),
            QStringLiteral("Montante"),    QStringLiteral("Finalidade"), QStringLiteral("Prestação"),
            QStringLiteral("Periodicidade"), QStringLiteral("Vencimento"), QStringLiteral("Taxa"),
            QStringLiteral("Em dívida"),   QStringLiteral("Em atraso"),  QStringLiteral("Dias atraso"),
            QStringLiteral("PPE")};
}

std::vector<QStringList> centralBankRows(const Json &openLoans)
{
    std::vector<QStringList> rows;
    for (const Json &loan : openLoans) {
        // A loan with no balance left is skipped, and so is one whose balance cannot be read,
        // since that counts as zero: of balances 5000, 0 and missing, only the first gets a row.
        if (readWhole(fieldOf(loan, "balance_cents")).value_or(0) <= 0)
            continue;
        // Only a boolean true prints "Sim"; the text "true" prints "Não". The type check comes
        // first because get<bool>() throws on other types.
        const Json &pep = fieldOf(loan, "pep");
        rows.push_back({csvValue(loan, "code"), csvValue(loan, "client_name"), dateText(fieldOf(loan, "disbursed_at")),
                        amountText(fieldOf(loan, "amount_cents")), csvValue(loan, "purpose"),
                        amountText(fieldOf(loan, "installment_cents")), frequencyText(fieldOf(loan, "payment_frequency")),
                        dateText(fieldOf(loan, "maturity_date")), rateText(fieldOf(loan, "rate_bps")),
                        amountText(fieldOf(loan, "outstanding_cents")), amountText(fieldOf(loan, "overdue_cents")),
                        csvValue(loan, "days_overdue"),
                        pep.is_boolean() && pep.get<bool>() ? QStringLiteral("Sim") : QStringLiteral("Não")});
    }
    return rows;
}

QByteArray centralBankCsv(const Json &openLoans)
{
    return csv::csvFile(centralBankHeaders(), centralBankRows(openLoans));
}

doc::Document centralBankPdf(const InstitutionDocument &frame, const Json &openLoans)
{
    const std::vector<QStringList> rows = printed(centralBankRows(openLoans));
    qint64 outstanding = 0;
    qint64 overdue = 0;
    // Repeats the filter of centralBankRows so that the totals cover the same loans as the table;
    // a change to one needs the same change in the other. The filter looks at balance_cents, the
    // sum at outstanding_cents, which is the field the table prints.
    for (const Json &loan : openLoans) {
        if (readWhole(fieldOf(loan, "balance_cents")).value_or(0) <= 0)
            continue;
        outstanding += readWhole(fieldOf(loan, "outstanding_cents")).value_or(0);
        overdue += readWhole(fieldOf(loan, "overdue_cents")).value_or(0);
    }
    // The count is taken from the rows, so skipped loans are not in it. Landscape gives the
    // thirteen columns room.
    return report(frame, QStringLiteral("Mapa de crédito para o Banco de Moçambique"), doc::PageSetup::a4Landscape(),
                  {frame.title(QStringLiteral("Mapa de crédito para o Banco de Moçambique"), emission(frame)),
                   frame.information({QStringLiteral("Operações: %1").arg(rows.size()),
                                      QStringLiteral("Em dívida: ") + Money(outstanding).toString(),
                                      QStringLiteral("Em atraso: ") + Money(overdue).toString()}),
                   doc::spacer(12), frame.table(centralBankHeaders(), rows, true),
                   frame.signature(QStringLiteral("Relatório"))});
}

} // namespace server
