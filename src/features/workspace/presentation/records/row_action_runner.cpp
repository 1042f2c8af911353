/*
 * Carries out the entry chosen in a record row's menu. The action code selects the branch: details
 * go to the host, credit operations to CreditActions, and user editing and receipt copying to the
 * hooks. applicationRowActionHooks() binds the last two helpers to the real clipboard and
 * settings, while a caller may supply others.
 */
#include "features/workspace/presentation/records/row_action_runner.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "core/domain/record_code.h"
#include "features/settings/application/institution_identity.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/presentation/actions/credit_actions.h"

#include <QClipboard>
#include <QGuiApplication>

RowActionHooks applicationRowActionHooks(std::function<QCoro::Task<>(Json)> editUser)
{
    RowActionHooks hooks;
    hooks.editUser = std::move(editUser);
    hooks.copyText = [](const QString &text) { QGuiApplication::clipboard()->setText(text); };
    // Wrapped in a function so that the name is read when a receipt is copied, not when the hooks
    // are made.
    hooks.institutionName = [] { return institutionDocumentName(); };
    return hooks;
}

QString receiptText(const QString &institutionName, const Json &row)
{
    QString amount;
    try {
        amount = money(fieldOf(row, "amount_cents"));
    } catch (const std::exception &) {
        // A malformed amount is copied as sent rather than dropping the receipt.
        amount = readValueText(fieldOf(row, "amount_cents"));
    }
    return institutionName + QStringLiteral(" — Recibo ") + recordCode(row) + u'\n' + QStringLiteral("Montante: ")
        + amount + u'\n' + QStringLiteral("Emitido: ") + readValueText(fieldOf(row, "created_at"));
}

// The row and the hooks are by-value parameters, so they live in the coroutine frame for as long
// as the awaited step runs.
QCoro::Task<> runRowAction(WorkspaceHost &host, CreditActions &credit, RowActionHooks hooks, QString action,
                           Json row)
{
    if (action == QStringLiteral("details")) {
        co_await host.details(std::move(row), QStringLiteral("Detalhes"));
    } else if (action == QStringLiteral("decide")) {
        co_await credit.decide(std::move(row));
    } else if (action == QStringLiteral("disburse")) {
        co_await credit.disburse(std::move(row));
    } else if (action == QStringLiteral("reverse")) {
        co_await credit.reversePayment(std::move(row));
    } else if (action == QStringLiteral("schedule")) {
        co_await credit.schedule(std::move(row));
    } else if (action == QStringLiteral("pay")) {
        co_await credit.pay(std::move(row));
    } else if (action == QStringLiteral("user")) {
        if (hooks.editUser)
            co_await hooks.editUser(std::move(row));
    } else if (action == QStringLiteral("copy")) {
        // Either hook may be unset: without a name the receipt's first line starts at the dash,
        // and without copyText nothing is copied.
        const QString name = hooks.institutionName ? hooks.institutionName() : QString();
        if (hooks.copyText)
            hooks.copyText(receiptText(name, row));
    }
}
