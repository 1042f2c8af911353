#pragma once

#include "core/domain/json.h"
#include "features/workspace/presentation/chrome/popup_menu_button.h"

#include <functional>

// The account menu: a header with the signed-in user's initials, name,
// e-mail and role, the organisation row, the profile, password,
// organisation and settings entries, and sign-out. Read from `profile` and
// `organizationName` each time it opens.
//
// Object names: the button "accountMenuButton", the menu "accountMenu";
// header labels "accountMenuInitials", "accountMenuName", "accountMenuEmail",
// "accountMenuRole", "accountMenuOrganization"; entries "accountMenu_" + value
// ("accountMenu_profile", ..., "accountMenu_logout").
class AccountMenuButton : public PopupMenuButton
{
    Q_OBJECT

public:
    AccountMenuButton(std::function<Json()> profile, std::function<QString()> organizationName,
                      QWidget *parent = nullptr);

signals:
    // "profile", "password", "organization", "settings" or "logout".
    void chosen(const QString &value);

protected:
    void fillMenu(QMenu &menu) override;

private:
    std::function<Json()> m_profile;
    std::function<QString()> m_organizationName;
};
