#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The strip above the page's content while the top bar is not mounted: the
// drawer button (narrow windows), the page title, who is signed in, in which
// role and institution, and the way out. Object names: "workspaceDrawerButton",
// "workspacePageTitle", "workspaceUserName", "workspaceRole",
// "workspaceOrganization", "workspaceSignOut".
class PageHeader : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> toggleDrawer;
        std::function<void()> signOut;
    };

    explicit PageHeader(Actions actions, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setAccount(const QString &name, const QString &role, const QString &organization, bool guest);
    void setDrawerButtonVisible(bool visible);

private:
    Actions m_actions;
    QPushButton *m_drawer;
    QLabel *m_title;
    QLabel *m_name;
    QLabel *m_role;
    QLabel *m_organization;
    QPushButton *m_signOut;
};
