/*
 * Produces the bytes of a loan document, offers them in a save dialog and reports the outcome. The
 * public save calls lead to saveLoanDocument, where bytesOf picks the source by kind and offer
 * waits for the bytes, saves them and shows the feedback. The helpers that wait are coroutines
 * taking values and pointers, because a reference parameter could dangle once the caller has
 * returned. The members are plain functions that read the controller and the case before they
 * return a task.
 */
#include "features/credit/presentation/documents/loan_documents.h"

#include "core/application/failure_message.h"
#include "core/files/export_file.h"
#include "core/widgets/operation_feedback.h"
#include "doc/frame/institution_document.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/documents/client_contract_documents.h"
#include "features/credit/documents/credit_contract_pdf.h"
#include "features/credit/documents/debt_confession_pdf.h"

namespace {

// Composes the debt acknowledgement once its data has arrived; the settings
// are read only then, so a save made meanwhile is the one printed.
QCoro::Task<QByteArray> composeDebtConfession(QCoro::Task<DebtConfession> reading, LoanDocuments::SettingsSource settings)
{
    DebtConfession data = co_await std::move(reading);
    // Only the client is moved out of data; the installments and the case are still read from it
    // on the next line.
    const ClientContractDocuments parts(doc::InstitutionDocument::create(settings()), std::move(data.client));
    co_return debt_confession_pdf::debtConfession(parts, data.installments, data.creditCase);
}

QCoro::Task<QByteArray> composeCreditContract(Repository *repository, QString loanId,
                                              LoanDocuments::SettingsSource settings)
{
    // Taken before the builder starts, unlike in the debt acknowledgement, so a save made while
    // the loan is being read does not reach this contract.
    Json saved = settings();
    co_return co_await credit_contract_pdf::buildCreditContractPdf(*repository, std::move(loanId), std::move(saved));
}

QCoro::Task<QByteArray> fetchServerDocument(Repository *repository, QString loanId, QString kind)
{
    // Lives in the coroutine's frame until the answer arrives. Returning the inner task without
    // co_await would destroy this object while the request may still be using it.
    CreditCommands commands(*repository);
    co_return co_await commands.loanDocument(std::move(loanId), std::move(kind));
}

// Everything after the bytes were asked for. Holds its own copies: neither
// the screen nor the LoanDocuments that started it need stay.
QCoro::Task<> offer(QCoro::Task<QByteArray> making, FileService *files, DialogService *dialogs,
                    QPointer<QWidget> context, QString clientName, LoanDocumentKind kind)
{
    const QString fileName = loan_document_kinds::suggestedFileName(kind, clientName);
    std::exception_ptr failure;
    try {
        QByteArray bytes = co_await std::move(making);
        // The QPointer turns null when the widget is destroyed, which can happen during any wait;
        // without this test a save dialog would open for a closed screen.
        if (!context)
            co_return;
        const std::optional<ExportedFile> saved = co_await exportFile(*files, std::move(bytes), fileName);
        // No value means the user cancelled, which ends quietly; failures arrive as exceptions
        // instead.
        if (!saved)
            co_return;
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch handler, and the feedback
        // dialog has to be awaited.
        failure = std::current_exception();
    }
    // Needed again: the save dialog was another wait, and a failed read arrives here without
    // having passed the first test.
    if (!context)
        co_return;
    // Texts named before they are awaited on: no converted temporaries
    // inside a co_await expression.
    if (failure) {
        const QString title = kind.label + QStringLiteral(" não gerado");
        const QString message = feedbackMessage(failure);
        co_await showFeedbackDialog(*dialogs, context, message, std::nullopt, false, title);
        co_return;
    }
    const QString title = kind.label + QStringLiteral(" guardado");
    const QString message = QStringLiteral("O documento de ") + clientName + QStringLiteral(" foi guardado com sucesso.");
    co_await showFeedbackDialog(*dialogs, context, message, std::nullopt, true, title);
}

} // namespace

LoanDocuments::LoanDocuments(Repository &repository, FileService &files, DialogService &dialogs,
                             SettingsSource savedSettings)
    : m_repository(&repository), m_files(&files), m_dialogs(&dialogs), m_savedSettings(std::move(savedSettings))
{
}

QCoro::Task<QByteArray> LoanDocuments::bytesOf(const CreditStagesController &controller, const CreditCase &creditCase,
                                               const LoanDocumentKind &kind) const
{
    // Not a coroutine, so the id and the settings function are copied into the chosen task's
    // parameters before this returns. The server case leaves the switch for the return at the end,
    // which passes the kind's text on as the document to fetch.
    switch (kind.source) {
    case LoanDocumentKind::Source::CreditContract:
        return composeCreditContract(m_repository, creditCase.id, m_savedSettings);
    case LoanDocumentKind::Source::DebtConfession:
        return debtConfessionPdf(controller, creditCase);
    case LoanDocumentKind::Source::Server:
        break;
    }
    return fetchServerDocument(m_repository, creditCase.id, kind.kind);
}

QCoro::Task<QByteArray> LoanDocuments::debtConfessionPdf(const CreditStagesController &controller,
                                                         const CreditCase &creditCase) const
{
    // The controller copies the case and client records before it returns
    // the task, so it may go while the installments are read.
    return composeDebtConfession(controller.debtConfession(creditCase), m_savedSettings);
}

QCoro::Task<> LoanDocuments::saveLoanDocument(QPointer<QWidget> context, const CreditStagesController &controller,
                                              const CreditCase &creditCase, const LoanDocumentKind &kind) const
{
    // bytesOf runs while the arguments are evaluated, so the controller is used only during this
    // call. The client name and the kind are copied into offer, which may outlast both originals.
    return offer(bytesOf(controller, creditCase, kind), m_files, m_dialogs, std::move(context), creditCase.clientName,
                 kind);
}

QCoro::Task<> LoanDocuments::saveCreditReport(QPointer<QWidget> context, const CreditStagesController &controller,
                                              const CreditCase &creditCase) const
{
    // creditReport() gives a temporary that ends with this statement. That works because
    // saveLoanDocument copies the kind before returning; as a coroutine it would hold a dangling
    // reference.
    return saveLoanDocument(std::move(context), controller, creditCase, loan_document_kinds::creditReport());
}

QCoro::Task<> LoanDocuments::saveDebtConfession(QPointer<QWidget> context, const CreditStagesController &controller,
                                                const CreditCase &creditCase) const
{
    // Dereferenced without a test, relying on the table holding this exact text. Changing the kind
    // there means changing it here too.
    return saveLoanDocument(std::move(context), controller, creditCase,
                            *loan_document_kinds::byKind(QStringLiteral("debt-confession")));
}

std::optional<CreditCase> LoanDocuments::creditReportCase(const QList<CreditCase> &cases,
                                                          const std::optional<CreditCase> &selected)
{
    if (selected) {
        for (const CreditCase &listed : cases) {
            // Both id and code must agree, and the list's own entry is returned rather than the
            // selected copy, so the report uses the data as currently listed.
            if (listed.id == selected->id && listed.code == selected->code)
                return listed;
        }
    }
    // Also reached when the selected case is not in the list: with only case A listed and B
    // selected, the report is for A. With two or more listed, the user has to choose.
    if (cases.size() == 1)
        return cases.first();
    return std::nullopt;
}

QCoro::Task<> LoanDocuments::generateCreditReport(QPointer<QWidget> context, const CreditStagesController &controller,
                                                  QList<CreditCase> cases, std::optional<CreditCase> selected) const
{
    // chosen ends with this statement, but saveCreditReport has taken its copies by the time it
    // returns the task.
    if (const std::optional<CreditCase> chosen = creditReportCase(cases, selected))
        return saveCreditReport(std::move(context), controller, *chosen);
    return showFeedbackDialog(
        *m_dialogs, std::move(context),
        QStringLiteral("Abra o crédito pretendido ou use o botão de relatório na linha do cliente."), std::nullopt,
        false, QStringLiteral("Seleccione um crédito"));
}
