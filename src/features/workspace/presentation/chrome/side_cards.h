#pragma once

#include <QFrame>
#include <functional>

class QLabel;

// A card at the foot of the side bar: surface colour, a hairline border in
// the outline-variant colour, continuous corners of radius 14; pressed and
// hover shades clipped to the card; an optional tap action.
class SideCard : public QFrame
{
    Q_OBJECT

public:
    explicit SideCard(std::function<void()> onTap = {}, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
    bool m_pressed = false;
};

// The signed-in user's card: initials on the brand's soft tint, the display
// name over the display role. Tapping it does nothing.
//
// Object names: "sideBarUserCard", "sideBarUserInitials", "sideBarUserName",
// "sideBarUserRole".
class SideBarUserCard : public SideCard
{
    Q_OBJECT

public:
    explicit SideBarUserCard(QWidget *parent = nullptr);

    void setUser(const QString &name, const QString &role);
    void restyle();

private:
    QLabel *m_initials;
    QLabel *m_name;
    QLabel *m_role;
};
