#pragma once

#include "app/theme/icon_glyph.h"
#include "core/domain/json.h"

#include <QWidget>

class QToolButton;

// One notification in the centre: the category icon in a tinted box, the
// title (bold with a dot while not read), the body, the age, and a button
// that archives it or, in the archive, restores it. A row not read yet is
// tinted and reacts to a tap.
//
// Object names: "notificationRow", "notificationRowTitle", "notificationRowBody",
// "notificationRowAge", "notificationArchiveButton" / "notificationRestoreButton".
class NotificationRow : public QWidget
{
    Q_OBJECT

public:
    NotificationRow(Json item, QString age, IconGlyph icon, bool actionsEnabled, QWidget *parent = nullptr);

    const Json &item() const { return m_item; }
    QToolButton *actionButton() const { return m_action; }

signals:
    void tapped(Json item);
    void actionRequested(Json item);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Json m_item;
    bool m_unread;
    QToolButton *m_action;
};
