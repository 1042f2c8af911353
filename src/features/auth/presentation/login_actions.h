#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

// The four session actions the sign-in page is given; the page knows nothing
// else of the session.
struct LoginActions
{
    std::function<QCoro::Task<>(QString email, QString password)> onLogin;
    std::function<QCoro::Task<>(QString email)> onRecoverPassword;
    std::function<void()> onEnterGuest;
    std::function<QCoro::Task<>(QString managerName, QString managerEmail, QString password,
                                QString institutionName)>
        onRegister;
};
