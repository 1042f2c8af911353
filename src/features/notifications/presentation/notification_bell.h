#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The top bar's bell: a round button with the number of unread
// notifications in a badge that overhangs its top-right corner by 7 points
// (the count up to 99, then "99+"; no badge for none). The widget reserves
// that overhang, so the bar's layout needs no room of its own for it.
//
// Object names: "notificationBellButton", "notificationBadge".
class NotificationBell : public QWidget
{
    Q_OBJECT

public:
    explicit NotificationBell(QWidget *parent = nullptr);

    void setUnreadCount(int unread);
    int unreadCount() const { return m_unread; }
    QString badgeText() const;

    static constexpr int buttonSize = 40;
    static constexpr int overhang = 7;

signals:
    void clicked();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();
    void placeBadge();

    QToolButton *m_button;
    QLabel *m_badge;
    int m_unread = 0;
};
