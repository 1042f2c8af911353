/*
 * Collects the current password and a new one typed twice, and hands them to the caller as a pair.
 * askPasswordChange creates the dialog and waits while DialogService runs it. The submit button
 * stores the pair and accepts only after validate() finds no problem, so the caller reads the
 * result only when the run ends with Accepted; any other ending gives an empty optional.
 */
#include "features/auth/presentation/change_password_dialog.h"

#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/equal_button_group.h"
#include "features/auth/presentation/auth_field.h"
#include "features/auth/presentation/auth_form_rules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChangePasswordDialog::ChangePasswordDialog(QWidget *parent) : PanelDialog(parent, 24)
{
    setObjectName(QStringLiteral("changePasswordDialog"));
    setWindowTitle(QStringLiteral("Alterar palavra-passe"));
    // The 48 covers the two 24-pixel side margins set on the layout below, which leaves 420 for
    // the fields; the shadow's extent is added once for each side.
    setFixedWidth(420 + 48 + 2 * shadowExtent);

    const AppTheme &theme = activeTheme().current();
    auto *title = new QLabel(QStringLiteral("Alterar palavra-passe"), this);
    title->setObjectName(QStringLiteral("changePasswordTitle"));
    title->setTextFormat(Qt::PlainText);
    applyTextStyle(title, TextStyle{theme.fontFamily, 20, 600, 0, std::nullopt, theme.scheme.onSurface});

    m_current = new AuthField(QStringLiteral("Palavra-passe actual"), 0xE72E, QStringLiteral("changeCurrent"));
    m_new = new AuthField(QStringLiteral("Nova palavra-passe"), 0xE72E, QStringLiteral("changeNew"));
    m_confirmation = new AuthField(QStringLiteral("Confirmar nova palavra-passe"), 0xE72E, QStringLiteral("changeConfirmation"));
    for (AuthField *field : {m_current, m_new, m_confirmation}) {
        field->setHidden(true);
        field->addVisibilityToggle(QStringLiteral("Mostrar"), QStringLiteral("Ocultar"));
        // The three toggles share one slot, so a click on one of them switches all the fields
        // together.
        connect(field, &AuthField::visibilityToggleClicked, this, &ChangePasswordDialog::toggleVisible);
    }

    auto *cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("changeCancel"));
    setButtonVariant(cancel, ButtonVariant::outlined);
    auto *submit = new QPushButton(QStringLiteral("Alterar"));
    submit->setObjectName(QStringLiteral("changeSubmit"));
    setButtonVariant(submit, ButtonVariant::filled);
    auto *buttons = new EqualButtonGroup(ButtonRowAlignment::End);
    buttons->addButton(cancel);
    buttons->addButton(submit);

    QVBoxLayout *layout = contentLayout();
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    for (AuthField *field : {m_current, m_new, m_confirmation})
        layout->addWidget(field);
    layout->addSpacing(8);
    layout->addWidget(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(submit, &QPushButton::clicked, this, [this] {
        if (validate()) {
            // Stored before accept(), because the caller reads result() once the run has ended.
            m_result = PasswordChange{m_current->text(), m_new->text()};
            accept();
        }
    });
    // Enter in the last field goes through the button, so it passes the same check as a click.
    connect(m_confirmation->input(), &QLineEdit::returnPressed, submit, &QPushButton::click);
    m_current->input()->setFocus();
}

void ChangePasswordDialog::toggleVisible()
{
    m_passwordVisible = !m_passwordVisible;
    for (AuthField *field : {m_current, m_new, m_confirmation})
        field->setTextVisible(m_passwordVisible);
}

bool ChangePasswordDialog::validate()
{
    using namespace auth_form_rules;
    // All three rules run before the outcome is decided, so one press reports every problem at
    // once. A field that passes is handed an empty optional.
    const auto currentProblem = currentPassword(m_current->text());
    const auto newProblem = changedPassword(m_current->text(), m_new->text());
    const auto confirmationProblem = changedConfirmation(m_new->text(), m_confirmation->text());
    m_current->setError(currentProblem);
    m_new->setError(newProblem);
    m_confirmation->setError(confirmationProblem);
    return !currentProblem && !newProblem && !confirmationProblem;
}

QCoro::Task<std::optional<PasswordChange>> askPasswordChange(DialogService &dialogs, QPointer<QWidget> context)
{
    if (!context)
        co_return std::nullopt;
    OwnedDialog<ChangePasswordDialog> dialog(new ChangePasswordDialog(context->window()));
    const int code = co_await dialogs.run(dialog.get());
    // The screen or the dialog may be destroyed while the coroutine is suspended, so both are
    // tested again before the dialog is touched.
    if (!context || !dialog || code != QDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->result();
}
