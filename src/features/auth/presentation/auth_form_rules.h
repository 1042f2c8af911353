#pragma once

#include <QString>
#include <optional>

// The checks of the sign-in and password screens, each giving the message
// shown under its field or nothing. Kept apart from the widgets so that the
// words and the rules can be read, and tested, in one place. Every length of
// a password is counted by passwordLength (characters after trimming).
namespace auth_form_rules {

// Sign-in form.
std::optional<QString> signInEmail(const QString &email);        // needs an "@"
std::optional<QString> signInPassword(const QString &password);  // any text, blanks included
// The recovery link asks for more than the form: a dot after the "@".
bool isRecoveryAddress(const QString &email);

// First-user dialog.
std::optional<QString> fullName(const QString &name);
std::optional<QString> institutionName(const QString &name);
std::optional<QString> firstUserEmail(const QString &email);
std::optional<QString> firstUserPassword(const QString &password);   // eight characters after trimming
std::optional<QString> firstUserConfirmation(const QString &password, const QString &confirmation);

// Password set-up page.
std::optional<QString> setupPassword(const QString &password);   // eight characters after trimming
std::optional<QString> setupConfirmation(const QString &password, const QString &confirmation);

// Change-password dialog.
std::optional<QString> currentPassword(const QString &password);
std::optional<QString> changedPassword(const QString &current, const QString &password);
std::optional<QString> changedConfirmation(const QString &password, const QString &confirmation);

} // namespace auth_form_rules
