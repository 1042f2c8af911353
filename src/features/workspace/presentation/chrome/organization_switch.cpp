/*
 * Lets the user move to another organisation, from the list to the page that follows the change.
 * The coroutine fetches the organisations, runs the dialog, and passes the chosen id to the steps
 * it was given, then has the session verify itself before the page is updated. Each wait may
 * outlast the page, so a guard taken at the start is asked before the host is used again. Errors
 * from any of these steps meet in one handler and end as one message.
 */
#include "features/workspace/presentation/chrome/organization_switch.h"

#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "core/widgets/dialog_service.h"
#include "features/auth/application/session_view_model.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/presentation/chrome/host_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString idText(const Json &value) { return readValueText(value); }

// The words of a failure as this system writes them.
QString failureText(const std::exception_ptr &failure)
{
    // Rethrowing is the way to get at the type behind an exception_ptr, which must not be null
    // here. Errors of this system are tried first, then the standard ones, whose text is read as
    // UTF-8; anything else falls through to the fixed sentence.
    try {
        std::rethrow_exception(failure);
    } catch (const OrbalendError &error) {
        return error.text();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("Operação não concluída.");
}

} // namespace

QString organizationOptionText(const Json &organization, const Json &profile)
{
    QString text = readText(organization, "name");
    // Only the camel-case key names the current organisation here.
    const Json &current = fieldOf(profile, "organizationId");
    // Ids are compared as text, so both sides go through idText. The null test comes first so that
    // a profile without a current organisation marks none: with "b2" on both sides "Norte" becomes
    // "Norte · actual", with null it stays "Norte".
    if (!current.is_null() && idText(fieldOf(organization, "id")) == idText(current))
        text += QStringLiteral(" · actual");
    return text;
}

OrganizationSwitchDialog::OrganizationSwitchDialog(const std::vector<Json> &organizations, const Json &profile,
                                                   QWidget *parent)
    : PanelDialog(parent, 20)
{
    setObjectName(QStringLiteral("organizationSwitchDialog"));
    setWindowTitle(QStringLiteral("Mudar organização"));
    setMinimumWidth(360);
    const AppTheme &theme = activeTheme().current();

    auto *title = new QLabel(QStringLiteral("Mudar organização"), this);
    title->setObjectName(QStringLiteral("organizationSwitchTitle"));
    title->setTextFormat(Qt::PlainText);
    applyTextStyle(title, TextStyle{theme.fontFamily, 18, 600, 0, std::nullopt, theme.scheme.onSurface});

    QVBoxLayout *layout = contentLayout();
    layout->setContentsMargins(22, 20, 22, 16);
    layout->setSpacing(6);
    layout->addWidget(title);
    layout->addSpacing(8);
    int index = 0;
    for (const Json &organization : organizations) {
        auto *option = new QPushButton(organizationOptionText(organization, profile), this);
        option->setObjectName(QStringLiteral("organizationOption") + QString::number(index++));
        setButtonVariant(option, ButtonVariant::text);
        option->setStyleSheet(QStringLiteral("text-align: left;"));
        // Copied into the handler, since the list belongs to the caller and need not outlive the
        // constructor.
        const QString id = idText(fieldOf(organization, "id"));
        connect(option, &QPushButton::clicked, this, [this, id] {
            // Set before accept(), because the code waiting for the dialog reads chosenId() once
            // it sees Accepted. Closing by reject leaves it empty.
            m_chosenId = id;
            accept();
        });
        layout->addWidget(option);
    }
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("organizationSwitchClose"));
    setButtonVariant(close, ButtonVariant::text);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(close);
    layout->addSpacing(8);
    layout->addLayout(closeRow);
}

QCoro::Task<> selectOrganization(WorkspaceHost &host, OrganizationSwitchSteps steps)
{
    // Taken before the first wait, while the host is certain to exist. The steps are held by
    // value, so they last as long as the coroutine.
    const HostGuard guard(host);
    std::exception_ptr failure;
    try {
        const std::vector<Json> organizations = co_await steps.listOrganizations();
        if (!guard.mounted() || organizations.empty())
            co_return;
        // Read after the list has arrived, and copied, so the dialog marks the organisation that
        // is current at that moment.
        const Json profile = host.session().profile().value_or(Json::object());
        std::optional<QString> chosen;
        {
            OwnedDialog<OrganizationSwitchDialog> dialog(
                new OrganizationSwitchDialog(organizations, profile, host.dialogParent()));
            const int code = co_await host.dialogs().run(dialog.get());
            // The dialog may have gone during the wait, so it is tested before its choice is read.
            // The choice is copied out because the dialog does not outlive this block.
            if (dialog && code == QDialog::Accepted)
                chosen = dialog->chosenId();
        }
        if (!chosen || !guard.mounted())
            co_return;
        const QString id = *chosen;
        co_await steps.selectOrganization(id);
        if (!guard.mounted())
            co_return;
        // Comes after the server has switched and before afterSwitch, so that the page follows a
        // session that has been read again.
        co_await host.session().verify();
        if (!guard.mounted())
            co_return;
        if (steps.afterSwitch)
            co_await steps.afterSwitch();
        co_return;
    } catch (...) {
        // co_await is not allowed inside a catch block, so the failure is carried out of it and
        // reported below.
        failure = std::current_exception();
    }
    if (!guard.mounted())
        co_return;
    const QString message = failureText(failure);
    try {
        co_await host.feedback(message, false, QStringLiteral("Operação não concluída"));
    } catch (...) {
    }
}
