/*
 * Shows the user's profile in a dialog and stores what was edited. The data for the dialog is
 * gathered first, from the session, the branding and the organisation name. After the dialog a
 * guest's changes go to a callback and other users' go through the server, and both ways meet
 * again in one report over the page.
 */
#include "features/workspace/presentation/chrome/profile_actions.h"

#include "app/brand/brand_notifiers.h"
#include "core/domain/errors.h"
#include "core/widgets/dialog_service.h"
#include "features/auth/application/account_commands.h"
#include "features/auth/application/session_view_model.h"
#include "features/auth/domain/user_profile.h"
#include "features/settings/presentation/institution_brand_text.h"
#include "features/workspace/presentation/chrome/host_guard.h"
#include "features/workspace/presentation/chrome/profile_dialog.h"

ProfileActions::ProfileActions(WorkspaceHost &host, std::function<QString()> organizationName,
                               GuestProfileUpdate updateGuest)
    : m_host(host), m_organizationName(std::move(organizationName)), m_updateGuest(std::move(updateGuest))
{
}

QCoro::Task<> ProfileActions::showProfileDialog()
{
    // The host reference and the callback are copied into the coroutine, so nothing after the
    // first wait reads a member: these actions may be gone by then. m_organizationName is called
    // before that wait.
    WorkspaceHost &host = m_host;
    const GuestProfileUpdate updateGuest = m_updateGuest;
    const HostGuard guard(host);
    const Json profile = host.session().profile().value_or(Json::object());
    const QString institutionName = InstitutionBrandText::shownText(brandNotifiers().institutionBranding.value(),
                                                                    "tradeName", QStringLiteral("Orbalend"));
    const ProfileDialogData data =
        profileDialogData(profile, m_organizationName ? m_organizationName() : QString(), institutionName);

    std::optional<Json> changes;
    {
        OwnedDialog<ProfileDialog> dialog(new ProfileDialog(data, host.dialogParent()));
        const int code = co_await host.dialogs().run(dialog.get());
        if (dialog && code == QDialog::Accepted)
            changes = dialog->result();
    }
    if (!changes || !guard.mounted())
        co_return;

    QString message;
    QString title = QStringLiteral("Perfil actualizado");
    bool success = true;
    // Decided on the profile copied before the dialog opened, so the choice matches what the user
    // was editing.
    if (UserProfile(profile).isGuest()) {
        if (updateGuest)
            updateGuest(*changes);
        message = QStringLiteral("Perfil actualizado nesta sessão.");
    } else {
        try {
            AccountCommands commands(host.api());
            co_await commands.updateProfile(*changes);
            // The changes are already stored at this point; the session is read again only if the
            // page is still there.
            if (guard.mounted())
                co_await host.session().verify();
            message = QStringLiteral("Perfil actualizado com sucesso.");
        } catch (const ApiFailure &failure) {
            message = failure.message();
            success = false;
        } catch (...) {
            message = QStringLiteral("Não foi possível actualizar o perfil.");
            success = false;
        }
        // The handlers only set the text and the flag, because co_await cannot stand in a catch
        // block.
        if (!success)
            title = QStringLiteral("Perfil não actualizado");
    }
    if (!guard.mounted())
        co_return;
    try {
        co_await host.feedback(message, success, title);
    } catch (...) {
    }
}
