#pragma once

#include "features/credit/domain/credit_case.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>

class CreditStagesController;
class DialogService;
class QWidget;
class Repository;

// What the credit stage screen of the "financing" route hands the financing
// request editor when its main action ("Novo financiamento") or a row's
// "Editar processo" is pressed.
struct FinancingEditorScreen
{
    // The screen's controller. Its clients, active products and loading
    // flags are read live while the editor is open, and it is reloaded
    // (load()) after a confirmed save; nothing is written into it otherwise.
    // Not owned: when it is gone the flow ends without another dialog.
    QPointer<CreditStagesController> controller;
    // The screen's repository: the write and the client's risk read go
    // through it. Not owned; must outlive the flow.
    Repository &repository;
    // Every dialog of the flow is opened through it. Not owned; must outlive
    // the flow.
    DialogService &dialogs;
    // The calling screen. Dialogs open over its window; once it is gone
    // nothing further is written, reloaded or shown.
    QPointer<QWidget> screen;
    // The route's title and main action label: the dialog is titled with the
    // action label for a new request and "Editar " + the title in lower case
    // for a correction.
    QString stageTitle = QStringLiteral("Financiamento");
    QString actionLabel = QStringLiteral("Novo financiamento");
};

// Creates a financing request (no case) or corrects the request `creditCase`
// of the financing list, from end to end: refuses to open while the lists
// load or when there is no client or active product (saying why), shows the
// editor dialog (client, product, amount, term priced from the product's
// tiers, notes, the client's risk class), writes once through the credit
// commands, reloads the controller and reports "Processo guardado"; a refusal
// is shown as "Não foi possível guardar" with the server's sentence and
// nothing is reloaded. Completes when all that is over; never throws.
//
// A new request posts the client, product, amount in cents and term (months,
// or one month plus "termDays" for products counted in days or weeks) and the
// notes as "reason". A correction is the request's stage written again with
// its version and a reason that carries the corrected amount and term and
// the notes; a stale version is refused by the server and changes nothing.
QCoro::Task<> openFinancingRequestEditor(FinancingEditorScreen screen, std::optional<CreditCase> creditCase);
