/*
 * Edits one user's access: fields are built from the list row, shown in a form, and the answers
 * are sent with the user's id. editUser waits twice, first for the form and then for the write,
 * and the page may vanish during the first wait, so the guard is asked before the host is used
 * again.
 */
#include "features/workspace/presentation/chrome/user_access_form.h"

#include "core/domain/json_reading.h"
#include "core/widgets/record_form.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/domain/role_labels.h"
#include "features/workspace/presentation/chrome/host_guard.h"

QList<Field> userAccessFields(const Json &user)
{
    Field name;
    name.key = QStringLiteral("name");
    name.label = QStringLiteral("Nome");
    name.initialValue = readText(user, "name");
    Field role;
    role.key = QStringLiteral("role");
    role.label = QStringLiteral("Perfil");
    role.initialValue = readText(user, "role");
    role.options = FieldOptions(roleLabels());
    Field active;
    active.key = QStringLiteral("active");
    active.label = QStringLiteral("Acesso");
    // Read as text because the options below are keyed by the texts "true" and "false".
    active.initialValue = readText(user, "active");
    active.type = QStringLiteral("bool");
    active.options = FieldOptions{{QStringLiteral("true"), QStringLiteral("Activo")},
                                  {QStringLiteral("false"), QStringLiteral("Desactivado")}};
    return {name, role, active};
}

QCoro::Task<> editUser(WorkspaceHost &host, Json user)
{
    // Made before the first wait, while the host is still there, so that it can tell afterwards
    // whether the page is.
    const HostGuard guard(host);
    const QPointer<QWidget> context = host.dialogParent();
    const QList<Field> fields = userAccessFields(user);
    std::optional<Json> values;
    try {
        values = co_await form(host.dialogs(), context, host.api(), QStringLiteral("Gerir acesso"), fields);
    } catch (...) {
        // The form reports its own problems; a failure to show it changes nothing.
        co_return;
    }
    // This must come before any further use of host, which is a plain reference and does not keep
    // the page alive. An empty result ends the edit without a write.
    if (!values || !guard.mounted())
        co_return;
    Json body = std::move(*values);
    // The form has no field for the id, so it comes from the row. The row is a by-value parameter
    // and therefore outlives the wait.
    body["userId"] = toJson(readText(user, "id"));
    // The page's write reports its own outcome and never throws for it.
    co_await host.mutate(QStringLiteral("PUT"), QStringLiteral("/users"), std::move(body));
}
