#pragma once

#include <QCoroTask>
#include <QWidget>

class AppSession;
class DialogService;
class QLabel;

// The page a signed-in user sees until the workspace of the institution is
// in place: who is signed in, in which role and institution, and the account
// actions (change the password, sign out). In guest mode it says that the
// data is read-only and offers the way back to the sign-in page.
//
// Object names: "workspacePlaceholder" (or "guestPlaceholder"),
// "workspaceUserName", "workspaceRole", "workspaceOrganization",
// "workspaceChangePassword", "workspaceSignOut".
class WorkspacePlaceholder : public QWidget
{
    Q_OBJECT

public:
    // `session` and `dialogs` are not owned and must outlive the page.
    WorkspacePlaceholder(AppSession &session, DialogService &dialogs, QWidget *parent = nullptr);

    QCoro::Task<> signOut();
    QCoro::Task<> changePassword();

private:
    void sync();
    void restyle();

    AppSession &m_session;
    DialogService &m_dialogs;
    bool m_guest;
    QLabel *m_heading;
    QLabel *m_name;
    QLabel *m_role;
    QLabel *m_organization;
    QLabel *m_note;
};
