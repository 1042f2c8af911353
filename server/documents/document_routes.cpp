/*
 * Answers the routes for loan documents, their list and the managers' reports, with files rendered
 * on request. A handler reads its records under the caller's organisation through the given
 * transaction, hands them to a builder for PDF or CSV, and wraps the bytes as a download. The
 * organisation's today is read first and passed along, so the records, the frame and the file name
 * refer to the same day. Two wrappers add the shared rules: imagesChecked translates refused
 * images, and managersOnly adds the role check on top of it.
 */
#include "server/documents/document_routes.h"

#include "doc/frame/institution_document.h"
#include "doc/pdf_writer.h"
#include "server/api/api_routes.h"
#include "server/api/organization_today.h"
#include "server/api/path_ids.h"
#include "server/documents/document_list.h"
#include "server/documents/loan_documents.h"
#include "server/documents/report_data.h"
#include "server/documents/saved_settings.h"
#include "server/http/http_error.h"
#include "server/ledger/loan_payments.h"
#include "server/ledger/loan_records.h"
#include "server/storage/transaction.h"

namespace server {

namespace {

Answer download(const QByteArray &bytes, const char *contentType, const QString &fileName)
{
    Answer answer = Answer::bytes(200, bytes.toStdString(), contentType);
    answer.setHeader("Content-Disposition", "attachment; filename=\"" + fileName.toStdString() + '"');
    return answer;
}

Answer pdf(const doc::Document &document, const QString &fileName)
{
    return download(doc::renderPdf(document), "application/pdf", fileName);
}

// The frame of the organisation's documents: its saved settings, its today.
doc::InstitutionDocument frameOf(Transaction &tx, const Caller &caller, QDate today)
{
    return doc::InstitutionDocument::create(savedInstitutionSettings(tx, caller.organizationId()), today);
}

QString accountNameOf(Transaction &tx, const QString &organizationId, const QString &loanId)
{
    // The inner join gives no row for a loan without an account; the receipt then gets an empty
    // name instead of failing.
    const std::optional<SqlRow> row = tx.one(u"SELECT a.name FROM loans l JOIN accounts a ON a.id = l.account_id "
                                             "WHERE l.id = ? AND l.organization_id = ?"_qs,
                                             {loanId, organizationId});
    return row ? row->text(0) : QString();
}

// The loan must carry request_id as a string, since it is read without a check for absence or
// null.
Json guaranteeItemsOf(Transaction &tx, const Json &loan)
{
    const std::vector<SqlRow> rows =
        tx.all(u"SELECT type, description, value_cents, owner, registration FROM request_guarantee_items "
               "WHERE request_id = ? ORDER BY position"_qs,
               {QString::fromStdString(loan["request_id"].get<std::string>())});
    Json items = Json::array();
    // Columns are read by position, so the indexes must follow the order of the SELECT list.
    for (const SqlRow &row : rows) {
        Json item = Json::object();
        item["type"] = row.utf8(0);
        item["description"] = row.utf8(1);
        item["value_cents"] = row.whole(2);
        // A missing owner or registration stays a JSON null, distinct from an empty text.
        item["owner"] = row.optionalText(3) ? Json(row.utf8(3)) : Json();
        item["registration"] = row.optionalText(4) ? Json(row.utf8(4)) : Json();
        items.push_back(std::move(item));
    }
    return items;
}

Answer loanDocument(const Request &request, const Caller &caller, Transaction &tx)
{
    const QString loanId = pathId(request);
    // An unknown kind is refused before the database is read.
    const std::optional<LoanDocumentKind> kind = loanDocumentKind(QString::fromStdString(request.capture("kind")));
    if (!kind)
        throw NotFound("Documento desconhecido.");
    const QString organizationId = caller.organizationId();
    const QDate today = organizationToday(tx, organizationId);
    const std::optional<Json> loan = loanRecord(tx, organizationId, loanId, today);
    // The file name and the cases below dereference the loan, so its absence must end the request
    // here.
    if (!loan)
        throw NotFound();
    const QString fileName = loanDocumentFileName(*kind, *loan);
    switch (*kind) {
    case LoanDocumentKind::DisbursementReceipt:
        return pdf(disbursementReceipt(frameOf(tx, caller, today), *loan, accountNameOf(tx, organizationId, loanId)),
                   fileName);
    case LoanDocumentKind::RepaymentReceipt: {
        // Newest first: the latest payment that still stands.
        for (const Json &payment : loanPayments(tx, organizationId, loanId)) {
            // A payment without the "reversed" field counts as standing. If the newest is reversed
            // and the one before it is not, the receipt shows the earlier one; if all are
            // reversed, the loop ends and the request is answered as not found.
            if (!payment.value("reversed", false))
                return pdf(repaymentReceipt(frameOf(tx, caller, today), *loan, payment), fileName);
        }
        throw NotFound("Este crédito ainda não tem pagamentos.");
    }
    case LoanDocumentKind::Guarantee: {
        const Json items = guaranteeItemsOf(tx, *loan);
        // The contract is not built without items, in step with the list, which shows a guarantee
        // only for loans that have some.
        if (items.empty())
            throw NotFound("Este crédito não tem garantias registadas.");
        return pdf(guaranteeContract(frameOf(tx, caller, today), *loan, items), fileName);
    }
    case LoanDocumentKind::CreditStatement:
        return pdf(creditStatement(frameOf(tx, caller, today), *loan, installmentRecords(tx, organizationId, loanId, today),
                                   loanPayments(tx, organizationId, loanId)),
                   fileName);
    }
    // Each case above returns or throws, so this is reached only by a value outside the four
    // kinds; without it such a value would run off the end of the function.
    throw NotFound();
}

// A stored logo, signature or stamp that is no picture we accept fails the
// document with the institution's problem named, not as a server fault.
ApiHandler imagesChecked(ApiHandler handler)
{
    // The handler is moved into the closure because the returned function outlives this call.
    // Other exceptions pass through unchanged.
    return [handler = std::move(handler)](const Request &request, const Caller &caller, Transaction &tx) {
        try {
            return handler(request, caller, tx);
        } catch (const doc::ImageRefused &refused) {
            throw Unprocessable((u"Uma imagem das definições da instituição (logótipo, assinatura ou carimbo) não pode "
                                 "ser usada: "_qs + refused.message()).toUtf8().toStdString());
        }
    };
}

// Reports are the managers'.
ApiHandler managersOnly(ApiHandler handler)
{
    // The role is checked before the report handler runs, so no report data is read ahead of it.
    // Building on imagesChecked gives the PDF reports the same message for a refused image.
    return imagesChecked([handler = std::move(handler)](const Request &request, const Caller &caller, Transaction &tx) {
        caller.requireRole({Role::Manager});
        return handler(request, caller, tx);
    });
}

// The open loans together with the day they were computed for, so that a report's summary, frame
// and file name can use that day instead of asking again.
struct ReportData
{
    QDate today;
    Json openLoans;
};

ReportData reportData(Transaction &tx, const Caller &caller)
{
    const QDate today = organizationToday(tx, caller.organizationId());
    return {today, openLoanRecords(tx, caller.organizationId(), today)};
}

QString datedName(const QString &stem, QDate today, const QString &extension)
{
    // Gives names such as carteira-YYYY-MM-DD.csv; the extension is passed without its dot.
    return stem + u'-' + today.toString(Qt::ISODate) + u'.' + extension;
}

} // namespace

void registerDocumentRoutes(ApiRoutes &routes)
{
    // Wrapped for images only: this route sets no role of its own, unlike the reports.
    routes.get("/loans/{id}/documents/{kind}", imagesChecked(loanDocument));
    // Needs no image wrapper, since it lists rows and renders no document.
    routes.get("/documents", [](const Request &request, const Caller &caller, Transaction &tx) {
        return Answer::jsonText(200, listRecordsText(tx, loanDocumentsSpec(), caller.organizationId(),
                                                     parseListQuery(request)));
    });
    // The JSON form carries the summary alone, so the open loans are not loaded as they are for
    // the CSV and PDF forms.
    routes.get("/reports/portfolio", managersOnly([](const Request &, const Caller &caller, Transaction &tx) {
        return Answer::ok(
            portfolioSummary(tx, caller.organizationId(), organizationToday(tx, caller.organizationId())).toJson());
    }));
    routes.get("/reports/portfolio.csv", managersOnly([](const Request &, const Caller &caller, Transaction &tx) {
        const ReportData data = reportData(tx, caller);
        // The summary is taken for data.today, the day of the loan rows beside it.
        return download(portfolioCsv(data.openLoans, portfolioSummary(tx, caller.organizationId(), data.today)),
                        "text/csv; charset=utf-8", datedName(u"carteira"_qs, data.today, u"csv"_qs));
    }));
    routes.get("/reports/portfolio.pdf", managersOnly([](const Request &, const Caller &caller, Transaction &tx) {
        const ReportData data = reportData(tx, caller);
        const PortfolioSummary summary = portfolioSummary(tx, caller.organizationId(), data.today);
        return pdf(portfolioPdf(frameOf(tx, caller, data.today), data.openLoans, summary),
                   datedName(u"carteira"_qs, data.today, u"pdf"_qs));
    }));
    // Both central bank forms are built from the open loans alone, without the portfolio summary.
    routes.get("/reports/central-bank.csv", managersOnly([](const Request &, const Caller &caller, Transaction &tx) {
        const ReportData data = reportData(tx, caller);
        return download(centralBankCsv(data.openLoans), "text/csv; charset=utf-8",
                        datedName(u"mapa-banco-central"_qs, data.today, u"csv"_qs));
    }));
    routes.get("/reports/central-bank.pdf", managersOnly([](const Request &, const Caller &caller, Transaction &tx) {
        const ReportData data = reportData(tx, caller);
        return pdf(centralBankPdf(frameOf(tx, caller, data.today), data.openLoans),
                   datedName(u"mapa-banco-central"_qs, data.today, u"pdf"_qs));
    }));
}

} // namespace server
