/*
 * Builds the account page once, then keeps it current through two slots: one refills the texts
 * when the session changes, the other reapplies colours and text styles when the theme changes.
 * The constructor also calls both, since the signals announce later changes only. Guest mode is
 * settled at construction and does not follow the session afterwards. The two account actions are
 * coroutines that wait for the session and report through the dialog service, checking after a
 * wait that the page still exists before using its members.
 */
#include "app/bootstrap/workspace_placeholder.h"

#include "app/theme/design_system_icons.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/brand_logo.h"
#include "app/theme/widgets/fluent_action_button.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/application/failure_message.h"
#include "core/widgets/operation_feedback.h"
#include "features/auth/application/session_view_model.h"
#include "features/auth/domain/user_profile.h"
#include "features/auth/presentation/change_password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QLabel *centredLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Names come from the profile; plain text shows any markup in them literally, where the
    // label's default would detect and render it.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A session without a profile counts as not being a guest; the first test also guards the
// dereference.
bool profileIsGuest(const AppSession &session)
{
    return session.profile() && UserProfile(*session.profile()).isGuest();
}

} // namespace

WorkspacePlaceholder::WorkspacePlaceholder(AppSession &session, DialogService &dialogs, QWidget *parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs), m_guest(profileIsGuest(session))
{
    setObjectName(m_guest ? QStringLiteral("guestPlaceholder") : QStringLiteral("workspacePlaceholder"));
    setAutoFillBackground(true);

    auto *column = new QWidget(this);
    column->setMaximumWidth(520);
    m_heading = centredLabel(QStringLiteral("workspaceHeading"), column);
    m_name = centredLabel(QStringLiteral("workspaceUserName"), column);
    m_role = centredLabel(QStringLiteral("workspaceRole"), column);
    m_organization = centredLabel(QStringLiteral("workspaceOrganization"), column);
    m_note = centredLabel(QStringLiteral("workspaceNote"), column);

    auto *changePassword = new FluentActionButton(QStringLiteral("Alterar palavra-passe"), designSystemIcon(0xE72E),
                                                  FluentActionKind::outlined, column);
    changePassword->setObjectName(QStringLiteral("workspaceChangePassword"));
    changePassword->setVisible(!m_guest);
    // The explicit this-> is needed because the local button has the method's name and hides it.
    // The returned task is dropped, and the coroutine carries on by itself.
    connect(changePassword, &QPushButton::clicked, this, [this] { this->changePassword(); });
    auto *signOut = new FluentActionButton(m_guest ? QStringLiteral("Entrar") : QStringLiteral("Terminar sessão"),
                                           designSystemIcon(0xF286), FluentActionKind::filled, column);
    signOut->setObjectName(QStringLiteral("workspaceSignOut"));
    // Guests go through the same method: under the caption "Entrar" the button also ends the
    // current session through logout().
    connect(signOut, &QPushButton::clicked, this, [this] { this->signOut(); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(changePassword);
    buttons->addWidget(signOut);
    buttons->addStretch(1);

    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(8);
    columnLayout->addWidget(new BrandLogo(56, column), 0, Qt::AlignHCenter);
    columnLayout->addSpacing(12);
    columnLayout->addWidget(m_heading);
    columnLayout->addWidget(m_name);
    columnLayout->addWidget(m_role);
    columnLayout->addWidget(m_organization);
    columnLayout->addSpacing(8);
    columnLayout->addWidget(m_note);
    columnLayout->addSpacing(16);
    columnLayout->addLayout(buttons);

    // Centred and at most 520 wide; without an alignment flag the column
    // takes the width it may, so its wrapped texts get the height they need.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The stretch of 100 against 1 on either side lets the column grow first, up to its maximum.
    // In a page 1280 wide the margins leave 1216, the column takes 520 and about 348 remain on
    // each side.
    row->addWidget(column, 100);
    row->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(&m_session, &WorkspaceSession::changed, this, &WorkspacePlaceholder::sync);
    connect(&activeTheme(), &ActiveTheme::changed, this, &WorkspacePlaceholder::restyle);
    sync();
    restyle();
}

void WorkspacePlaceholder::sync()
{
    // Without a profile an empty object is read instead, so the labels can still be filled.
    const UserProfile profile(m_session.profile().value_or(Json::object()));
    m_heading->setText(m_guest ? QStringLiteral("Modo visitante") : QStringLiteral("Sessão iniciada"));
    m_name->setText(profile.name());
    m_role->setText(workspaceRoleLabel(m_session.workspaceRole()));
    m_organization->setText(profile.organizationName());
    // A hidden label takes no room in the layout, so a missing organization leaves no blank line.
    m_organization->setVisible(!profile.organizationName().isEmpty());
    m_note->setText(m_guest ? QStringLiteral("Os ecrãs mostram dados vazios e nenhuma operação é gravada. "
                                             "Entre com a sua conta para trabalhar.")
                            : QStringLiteral("O espaço de trabalho da instituição abre aqui."));
}

void WorkspacePlaceholder::restyle()
{
    const AppTheme &theme = activeTheme().current();
    // Starts from the current palette so the other roles survive. The Window colour is painted
    // because the constructor turned on automatic background filling.
    QPalette page = palette();
    page.setColor(QPalette::Window, theme.tokens.bg);
    setPalette(page);
    applyTextStyle(m_heading, TextStyle{theme.fontFamily, 13, 600, 0.4, std::nullopt, theme.tokens.accentText});
    applyTextStyle(m_name, TextStyle{theme.fontFamily, 26, 700, -0.4, std::nullopt, theme.scheme.onSurface});
    applyTextStyle(m_role, TextStyle{theme.fontFamily, 16, 500, 0, std::nullopt, theme.scheme.onSurface});
    applyTextStyle(m_organization, TextStyle{theme.fontFamily, 14, 400, 0, std::nullopt, theme.tokens.muted});
    applyTextStyle(m_note, TextStyle{theme.fontFamily, 13, 400, 0, std::nullopt, theme.tokens.muted});
}

QCoro::Task<> WorkspacePlaceholder::signOut()
{
    // The page may be destroyed while the logout is awaited; this pointer then turns null, which a
    // plain this would not reveal.
    const QPointer<WorkspacePlaceholder> self = this;
    // The exception is carried out of the handler because C++ does not allow co_await inside a
    // catch block.
    std::exception_ptr failure;
    try {
        co_await m_session.logout();
    } catch (...) {
        failure = std::current_exception();
    }
    // Signed out either way; a failure only means the server did not hear it.
    if (self && failure) {
        // The button's click handler awaits nothing, so an error from the feedback dialog is
        // dropped here instead of being left in an unobserved task.
        try {
            const QPointer<QWidget> context = self.data();
            const QString title = QStringLiteral("Sessão terminada neste computador");
            co_await showFeedbackDialog(m_dialogs, context, feedbackMessage(failure), FeedbackKind::Error,
                                        std::nullopt, title);
        } catch (...) {
        }
    }
}

QCoro::Task<> WorkspacePlaceholder::changePassword()
{
    const QPointer<WorkspacePlaceholder> self = this;
    const QPointer<QWidget> context = self.data();
    const std::optional<PasswordChange> change = co_await askPasswordChange(m_dialogs, context);
    // The page is tested first, since m_session below is reached through it. No answer from the
    // dialog ends the action without touching the session.
    if (!self || !change)
        co_return;
    std::exception_ptr failure;
    try {
        co_await m_session.changePassword(change->first, change->second);
    } catch (...) {
        failure = std::current_exception();
    }
    // Needed again after the second wait: m_dialogs belongs to the page, so with the page gone the
    // outcome goes unreported.
    if (!self)
        co_return;
    try {
        // Both outcomes share one dialog call. The texts are named locals, so they live in the
        // coroutine's frame for as long as the dialog is awaited.
        const QString message = failure ? feedbackMessage(failure)
                                        : QStringLiteral("A nova palavra-passe será pedida no próximo início de sessão.");
        const FeedbackKind kind = failure ? FeedbackKind::Error : FeedbackKind::Success;
        const QString title =
            failure ? QStringLiteral("Palavra-passe não alterada") : QStringLiteral("Palavra-passe alterada");
        co_await showFeedbackDialog(m_dialogs, context, message, kind, std::nullopt, title);
    } catch (...) {
    }
}
