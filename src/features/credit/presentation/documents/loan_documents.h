#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/presentation/documents/loan_document_kinds.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CreditStagesController;
class DialogService;
class FileService;
class Repository;

// Saving a loan's documents from the credit stage screen: the bytes of the
// chosen kind (fetched from the server, or composed here over the
// institution's SAVED settings, never a draft being edited), a save dialog
// under the kind's file name for the case's client, then one dialog saying
// how it went.
//
// The caller (the stage screen) gives the session's repository, the file and
// dialog services, and a function that answers the saved settings map at the
// moment a document is composed. Every save call also takes the screen's
// widget as `context` and the screen's controller: the controller is read at
// the call only (copies of the case and client records), so the screen may
// close while the document is made; when `context` has gone by the time the
// bytes arrive, nothing more happens and no dialog is shown.
//
// What the user sees:
// - success: "<label> guardado", "O documento de <client> foi guardado com sucesso.";
// - a cancelled save dialog: nothing, and nothing is written;
// - any failure (read, composition, refusal, write): "<label> não gerado"
//   with the failure's text; nothing is written.
// The calls never fail to their caller.
//
// The repository and the two services must outlive every call started here,
// and so must whatever the settings function reads (the function itself is
// copied into each call); this object and the controller may go while a
// call runs.
class LoanDocuments
{
public:
    using SettingsSource = std::function<Json()>;

    LoanDocuments(Repository &repository, FileService &files, DialogService &dialogs, SettingsSource savedSettings);

    // Which cases have documents is CreditPermissions::hasLoanDocuments;
    // the entries to offer are loan_document_kinds::all().

    QCoro::Task<> saveLoanDocument(QPointer<QWidget> context, const CreditStagesController &controller,
                                   const CreditCase &creditCase, const LoanDocumentKind &kind) const;
    // The credit statement under "Relatório de crédito" / "relatorio_credito".
    QCoro::Task<> saveCreditReport(QPointer<QWidget> context, const CreditStagesController &controller,
                                   const CreditCase &creditCase) const;
    // The debt acknowledgement, as the detail panel offers it.
    QCoro::Task<> saveDebtConfession(QPointer<QWidget> context, const CreditStagesController &controller,
                                     const CreditCase &creditCase) const;

    // The report button of a list: the report of the selected case when the
    // list holds it, else of the list's only case; otherwise the dialog
    // "Seleccione um crédito" and nothing is saved.
    QCoro::Task<> generateCreditReport(QPointer<QWidget> context, const CreditStagesController &controller,
                                       QList<CreditCase> cases, std::optional<CreditCase> selected) const;
    // Which case that report is for; nothing when the user must choose.
    static std::optional<CreditCase> creditReportCase(const QList<CreditCase> &cases,
                                                      const std::optional<CreditCase> &selected);

    // The debt acknowledgement's bytes for the case, over the saved settings.
    QCoro::Task<QByteArray> debtConfessionPdf(const CreditStagesController &controller,
                                              const CreditCase &creditCase) const;

private:
    QCoro::Task<QByteArray> bytesOf(const CreditStagesController &controller, const CreditCase &creditCase,
                                    const LoanDocumentKind &kind) const;

    Repository *m_repository;
    FileService *m_files;
    DialogService *m_dialogs;
    SettingsSource m_savedSettings;
};
