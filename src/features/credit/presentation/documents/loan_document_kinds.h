#pragma once

#include <QList>
#include <QString>
#include <optional>

// The documents of a loan from its disbursement on, as the user downloads
// them: what each is called in menus and feedback, the start of its file
// name, and where its bytes come from.
struct LoanDocumentKind
{
    enum class Source
    {
        Server,          // GET /loans/<id>/documents/<kind>
        CreditContract,  // composed here from the loan, its plan and its client
        DebtConfession,  // composed here from the case, its client and installments
    };

    QString kind;    // "disbursement-receipt", "contract", …
    QString label;   // "Recibo de desembolso", …
    QString prefix;  // "recibo_desembolso", …
    Source source = Source::Server;

    friend bool operator==(const LoanDocumentKind &, const LoanDocumentKind &) = default;
};

namespace loan_document_kinds {

// The six, in menu order: disbursement receipt, repayment receipt, credit
// contract, guarantee contract, debt acknowledgement, credit statement.
const QList<LoanDocumentKind> &all();
// One of the six by its kind text; nothing for any other text.
std::optional<LoanDocumentKind> byKind(const QString &kind);

// The credit statement saved as a report: its own label and file prefix.
LoanDocumentKind creditReport();

// A name as it may appear in a file name: lower case, every run of
// characters other than a-z and 0-9 (accented letters included) turned into
// one "_", none at either end; "credito" when nothing is left.
QString safeFilename(const QString &text);

// prefix + "_" + safeFilename(clientName) + ".pdf".
QString suggestedFileName(const LoanDocumentKind &kind, const QString &clientName);

} // namespace loan_document_kinds
