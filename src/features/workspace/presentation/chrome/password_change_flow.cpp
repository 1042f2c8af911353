/*
 * Runs the password change as a chain of waits: ask, send, report. An empty exception pointer
 * stands for success and selects the flag, text and title of the report.
 */
#include "features/workspace/presentation/chrome/password_change_flow.h"

#include "core/application/failure_message.h"
#include "features/auth/application/session_view_model.h"
#include "features/auth/presentation/change_password_dialog.h"
#include "features/workspace/presentation/chrome/host_guard.h"

QCoro::Task<> changePassword(WorkspaceHost &host)
{
    const HostGuard guard(host);
    const QPointer<QWidget> context = host.dialogParent();
    std::optional<PasswordChange> change;
    try {
        change = co_await askPasswordChange(host.dialogs(), context);
    } catch (...) {
        // A dialog that fails ends the flow silently, just as one left without an answer does.
        co_return;
    }
    if (!change || !guard.mounted())
        co_return;
    std::exception_ptr failure;
    try {
        co_await host.session().changePassword(change->first, change->second);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have gone while the server answered, so the host is not touched before this
    // test.
    if (!guard.mounted())
        co_return;
    const QString message = failure ? feedbackMessage(failure)
                                    : QStringLiteral("A nova palavra-passe será pedida no próximo início de sessão.");
    const QString title = failure ? QStringLiteral("Palavra-passe não alterada") : QStringLiteral("Palavra-passe alterada");
    try {
        co_await host.feedback(message, !failure, title);
    } catch (...) {
    }
}
