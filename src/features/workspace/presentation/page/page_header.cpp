/*
 * Lays out one row of labels and two buttons, and passes their clicks on to the two functions
 * given at construction. The row decides nothing about routes or accounts: its owner pushes the
 * texts and the drawer button's visibility in through the setters, and the widgets keep the last
 * values. Labels show plain text, so a name that contains markup appears as typed.
 */
#include "features/workspace/presentation/page/page_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel *plainLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

PageHeader::PageHeader(Actions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("workspaceHeader"));
    m_drawer = new QPushButton(QStringLiteral("Menu"), this);
    m_drawer->setObjectName(QStringLiteral("workspaceDrawerButton"));
    m_drawer->setAccessibleName(QStringLiteral("Abrir o menu"));
    connect(m_drawer, &QPushButton::clicked, this, [this] {
        // An empty std::function throws when called, so a missing action leaves the button without
        // effect.
        if (m_actions.toggleDrawer)
            m_actions.toggleDrawer();
    });
    m_title = plainLabel(QStringLiteral("workspacePageTitle"), this);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_name = plainLabel(QStringLiteral("workspaceUserName"), this);
    m_role = plainLabel(QStringLiteral("workspaceRole"), this);
    m_organization = plainLabel(QStringLiteral("workspaceOrganization"), this);
    m_signOut = new QPushButton(QStringLiteral("Terminar sessão"), this);
    m_signOut->setObjectName(QStringLiteral("workspaceSignOut"));
    connect(m_signOut, &QPushButton::clicked, this, [this] {
        if (m_actions.signOut)
            m_actions.signOut();
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setSpacing(12);
    layout->addWidget(m_drawer);
    // The stretch gives the title the spare width, which pushes the account labels and the
    // sign-out button to the right edge.
    layout->addWidget(m_title, 1);
    layout->addWidget(m_name);
    layout->addWidget(m_role);
    layout->addWidget(m_organization);
    layout->addWidget(m_signOut);
}

void PageHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}

void PageHeader::setAccount(const QString &name, const QString &role, const QString &organization, bool guest)
{
    m_name->setText(name);
    m_role->setText(role);
    m_organization->setText(organization);
    // The layout skips a hidden label together with its spacing, so an empty institution leaves no
    // gap.
    m_organization->setVisible(!organization.isEmpty());
    // Only the wording differs for a guest; the click still runs the same signOut action.
    m_signOut->setText(guest ? QStringLiteral("Entrar") : QStringLiteral("Terminar sessão"));
}

void PageHeader::setDrawerButtonVisible(bool visible)
{
    m_drawer->setVisible(visible);
}
