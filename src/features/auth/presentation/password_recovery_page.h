#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>

class AuthCard;
class AuthField;
class AuthPrimaryButton;
class DialogService;
class QLabel;

// The page of an invitation or recovery link: the user chooses a new
// password; the session completes the link and signs out, and the root then
// shows the sign-in page.
//
// Object names: fields "recoveryPassword" and "recoveryConfirmation" (inputs
// end in "Input"), the button "recoverySubmitButton".
class PasswordRecoveryPage : public QWidget
{
    Q_OBJECT

public:
    using UpdatePassword = std::function<QCoro::Task<>(QString password)>;

    // `dialogs` is not owned and must outlive the page.
    PasswordRecoveryPage(UpdatePassword onUpdatePassword, DialogService &dialogs, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool isPasswordVisible() const { return m_passwordVisible; }

    // Checks the form and sets the new password.
    QCoro::Task<> submit();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool validate();
    void setBusy(bool busy);
    void restyle();

    UpdatePassword m_onUpdatePassword;
    DialogService &m_dialogs;
    bool m_busy = false;
    bool m_passwordVisible = false;
    AuthField *m_password;
    AuthField *m_confirmation;
    AuthPrimaryButton *m_submit;
    AuthCard *m_card;
    QLabel *m_title;
    QLabel *m_subtitle;
};
