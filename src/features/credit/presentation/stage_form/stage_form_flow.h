#pragma once

#include "features/credit/domain/credit_case.h"

#include <QColor>
#include <QCoroTask>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class CreditStagesController;
class DialogService;
class Repository;

// How the stage's page presents itself; the form repeats it in its title and
// its introduction box.
struct StageFormLook
{
    QString title;       // "Análise financeira": starts the success message
    QString actionLabel; // "Nova análise": the form's title
    QColor colour;       // tints the icon of the title and the introduction box
    QIcon icon;
};

// What the credit stage screen hands the form. The form reads the stage,
// the cases, the selection and the look-up lists (clients, authorisers,
// payment accounts, active products) from the controller, and reloads it
// after a confirmed write.
struct StageFormHost
{
    // The screen: dialogs stand over its window; once it is gone nothing more
    // is shown or reloaded.
    QPointer<QWidget> context;
    // The screen's controller; a controller gone meanwhile counts as a screen
    // gone.
    QPointer<CreditStagesController> controller;
    // Neither is owned; both must outlive the call.
    DialogService *dialogs = nullptr;
    Repository *repository = nullptr;
    StageFormLook look;
};

// Records one step of the credit process on the controller's stage
// ("financial-analysis", "credit-approval", "credit-authorization",
// "credit-disbursement", "credit-status", "credit-restructuring"): shows the
// stage form for `creditCase` (a row's "Editar processo"), or for the first
// listed process when none is given (the header's action), and on "Guardar e
// continuar" submits it through CreditCommands::submitStage behind the
// waiting dialog, reloads the controller and reports the outcome ("Registo
// guardado" / "Não foi possível guardar").
//
// Completes when the form is closed and any submission and its report are
// over; never throws. Cancelling sends nothing and reloads nothing. The write
// concerns the process the form's picker shows when it is saved.
QCoro::Task<> openStageForm(StageFormHost host, std::optional<CreditCase> creditCase);
