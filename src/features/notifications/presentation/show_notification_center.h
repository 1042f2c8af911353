#pragma once

#include "features/notifications/presentation/notification_center_popup.h"

#include <QCoroTask>
#include <QPointer>

class QWidget;
class WorkspaceNotifications;

// The centre's actions wired to the page's notifications: its load, marks,
// the age against the current time and the icon of each category.
// `notifications` must outlive the centre.
NotificationCenterActions notificationCenterActions(WorkspaceNotifications &notifications);

// Drops the centre down from the top bar of `window`: 390 points wide,
// 64 below the window's top and 16 from its right edge. A click outside, Esc
// or its close button closes it; each opening starts with a new load and the
// filter "Todas". Completes when it closes (at once when `window` is gone).
QCoro::Task<> showNotificationCenter(QPointer<QWidget> window, NotificationCenterActions actions);

// The centre's place on screen for a window whose frame is `window`, in the
// same coordinates: 64 below its top, 16 from its right edge.
QPoint notificationCenterPosition(const QRect &window);
