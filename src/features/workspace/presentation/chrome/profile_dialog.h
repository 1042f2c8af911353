#pragma once

#include "core/domain/json.h"
#include "core/widgets/panel_dialog.h"

#include <QString>
#include <optional>

class QLineEdit;
class ProfileInfoChip;

// What the profile dialog shows besides the editable fields.
struct ProfileDialogData
{
    QString name;
    QString email;
    QString phone;
    QString organization;
    QString roleLabel;
    bool active = true;
    QString institutionName;
};

// The data of the dialog for a profile map, the organisation name the account
// menu shows and the institution's name as the side bar shows it.
ProfileDialogData profileDialogData(const Json &profile, const QString &organization, const QString &institutionName);

// The profile dialog: who the user is (role, organisation, state) and the
// name, e-mail and phone the user may change. "Guardar alterações" finishes
// with {"name", "email", "phone"}, each trimmed; "Cancelar" and the close
// button finish with nothing. Clicking outside does not close it.
//
// Object names: "profileDialog"; inputs "profileNameInput",
// "profileEmailInput", "profilePhoneInput"; buttons "profileClose",
// "profileCancel", "profileSave"; the chips "profileRoleChip",
// "profileOrganizationChip", "profileStateChip"; the subtitle "profileSubtitle".
class ProfileDialog : public PanelDialog
{
    Q_OBJECT

public:
    ProfileDialog(const ProfileDialogData &data, QWidget *parent);

    const std::optional<Json> &result() const { return m_result; }

private:
    void save();

    QLineEdit *m_name;
    QLineEdit *m_email;
    QLineEdit *m_phone;
    std::optional<Json> m_result;
};
