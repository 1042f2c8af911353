/*
 * Holds the fixed table of loan documents and builds the file names they are saved under. Lookups
 * by kind search that table, while the credit report is a separate entry made on request. A file
 * name joins the entry's prefix to the client's name after it is reduced to plain letters, digits
 * and underscores.
 */
#include "features/credit/presentation/documents/loan_document_kinds.h"

#include <QRegularExpression>

namespace loan_document_kinds {

const QList<LoanDocumentKind> &all()
{
    using Source = LoanDocumentKind::Source;
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<LoanDocumentKind> kinds{
        {QStringLiteral("disbursement-receipt"), QStringLiteral("Recibo de desembolso"),
         QStringLiteral("recibo_desembolso"), Source::Server},
        {QStringLiteral("repayment-receipt"), QStringLiteral("Recibo de reembolso"), QStringLiteral("recibo_reembolso"),
         Source::Server},
        {QStringLiteral("contract"), QStringLiteral("Contrato de crédito"), QStringLiteral("contrato_credito"),
         Source::CreditContract},
        {QStringLiteral("guarantee"), QStringLiteral("Contrato de garantia"), QStringLiteral("contrato_garantia"),
         Source::Server},
        {QStringLiteral("debt-confession"), QStringLiteral("Confissão de dívida"), QStringLiteral("confissao_divida"),
         Source::DebtConfession},
        {QStringLiteral("credit-statement"), QStringLiteral("Estado do crédito"), QStringLiteral("estado_credito"),
         Source::Server},
    };
    return kinds;
}

std::optional<LoanDocumentKind> byKind(const QString &kind)
{
    for (const LoanDocumentKind &entry : all()) {
        if (entry.kind == kind)
            return entry;
    }
    return std::nullopt;
}

LoanDocumentKind creditReport()
{
    // Shares its kind text with a table entry, so the server is asked for the same document.
    // byKind finds the table's entry for that text, not this one.
    return {QStringLiteral("credit-statement"), QStringLiteral("Relatório de crédito"),
            QStringLiteral("relatorio_credito"), LoanDocumentKind::Source::Server};
}

QString safeFilename(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression ends(QStringLiteral("^_+|_+$"));
    // Lowered before the replacement, because the pattern knows only a-z and would turn capitals
    // into "_". "João & Filhos, Lda." becomes "jo_o_filhos_lda_", and the last step removes the
    // trailing "_".
    QString name = text.trimmed().toLower();
    name.replace(separators, QStringLiteral("_"));
    name.remove(ends);
    return name.isEmpty() ? QStringLiteral("credito") : name;
}

QString suggestedFileName(const LoanDocumentKind &kind, const QString &clientName)
{
    return kind.prefix + u'_' + safeFilename(clientName) + QStringLiteral(".pdf");
}

} // namespace loan_document_kinds
