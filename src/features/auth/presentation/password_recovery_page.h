#pragma once

#include "features/auth/presentation/auth_card_fit.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class AuthCard;
class AuthField;
class AuthPrimaryButton;
class DialogService;
class QLabel;
class QScrollArea;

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

    static constexpr int cardMaxWidth = 460;
    static constexpr int pageMargin = 24;
    // The card on a page of this width: at most 460 wide, 24 from the edges.
    static AuthCardFit cardFit(int pageWidth);

    bool isBusy() const { return m_busy; }
    bool isPasswordVisible() const { return m_passwordVisible; }

    // Checks the form and sets the new password.
    QCoro::Task<> submit();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool validate();
    void setBusy(bool busy);
    void restyle();
    void fitCard();

    UpdatePassword m_onUpdatePassword;
    DialogService &m_dialogs;
    bool m_busy = false;
    bool m_passwordVisible = false;
    AuthField *m_password;
    AuthField *m_confirmation;
    AuthPrimaryButton *m_submit;
    AuthCard *m_card;
    QScrollArea *m_scroll;
    QLabel *m_title;
    QLabel *m_subtitle;
};
