#pragma once

#include "core/widgets/panel_dialog.h"

class AuthField;

// The dialog that collects the first user and the institution: full name,
// institution name, e-mail, password and its confirmation. "Criar utilizador"
// checks the fields and accepts only when all pass; "Cancelar" rejects.
// Clicking outside does not close it.
//
// Object names: "firstUserDialog"; fields "firstUserName", "firstUserInstitution",
// "firstUserEmail", "firstUserPassword", "firstUserConfirmation" (inputs end in
// "Input"); buttons "firstUserCancel" and "firstUserSubmit".
class FirstUserDialog : public PanelDialog
{
    Q_OBJECT

public:
    // The e-mail field starts with `email`.
    FirstUserDialog(const QString &email, QWidget *parent);

    QString fullName() const;
    QString institutionName() const;
    QString email() const;
    QString password() const;

    // Checks every field, shows the messages, and tells whether all passed.
    bool validate();

private:
    AuthField *m_name;
    AuthField *m_institution;
    AuthField *m_email;
    AuthField *m_password;
    AuthField *m_confirmation;
};
