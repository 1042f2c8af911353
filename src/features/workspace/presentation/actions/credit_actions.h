#pragma once

#include "core/domain/json.h"
#include "core/widgets/form_field_spec.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class WorkspaceHost;

// The credit actions of the workspace's row menus, bound to its page: each
// asks its form, then writes once through the host, which reports the outcome
// and reloads. A cancelled form, or a page gone meanwhile, writes nothing.
class CreditActions
{
public:
    // `host` must outlive this object and every task it starts.
    explicit CreditActions(WorkspaceHost &host) : m_host(host) {}

    // The stage decision of a request in documentation, analysis or committee.
    QCoro::Task<> decide(Json row);
    // The disbursement of an approved request to a payment account.
    QCoro::Task<> disburse(Json row);
    // The reversal of a payment, with its reason.
    QCoro::Task<> reversePayment(Json row);
    // The instalment plan of a loan, read from the server and shown in the
    // page's detail dialog; a failed read is reported, nothing is written.
    QCoro::Task<> schedule(Json row);
    // A payment received for a loan.
    QCoro::Task<> pay(Json row);

    // The payment form's fields, lent to the page's creation form of the
    // "payments" route (without a loan, so with the loan picker).
    static QList<Field> paymentFields(std::optional<QString> loanId = std::nullopt);

private:
    // The form's values, or none when it was cancelled or the page is gone.
    QCoro::Task<std::optional<Json>> ask(QString title, QList<Field> fields);

    WorkspaceHost &m_host;
};

// The forms, as pure values. The decision form has none for a stage that
// takes no decision.
std::optional<QList<Field>> decisionFields(const Json &row);
QList<Field> disbursementFields();
QList<Field> reversalFields();
QString disbursementTitle(const Json &row);
