#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QString>
#include <functional>

class CreditActions;
class WorkspaceHost;

// What the row actions need beyond the host: the user access form (owned by
// the page's chrome), the clipboard and the institution's document name.
struct RowActionHooks
{
    std::function<QCoro::Task<>(Json)> editUser;
    std::function<void(const QString &)> copyText;
    std::function<QString()> institutionName;
};

// The hooks of the running application: the system clipboard and the
// applied settings' name; `editUser` stays for the page to set.
RowActionHooks applicationRowActionHooks(std::function<QCoro::Task<>(Json)> editUser);

// The text a receipt row puts on the clipboard: the institution, the code,
// the amount and when it was issued, as the server sent that moment.
QString receiptText(const QString &institutionName, const Json &row);

// Runs the menu entry `action` of `row` to its end; an unknown entry does
// nothing. Every write goes through the host, which reports its outcome.
QCoro::Task<> runRowAction(WorkspaceHost &host, CreditActions &credit, RowActionHooks hooks, QString action,
                           Json row);
