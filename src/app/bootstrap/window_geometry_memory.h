#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <optional>

class KeyValueStore;
class QWidget;

// Where a window last stood, as kept in the local preferences.
struct WindowPlacement
{
    QRect geometry;
    bool maximized = false;

    friend bool operator==(const WindowPlacement &, const WindowPlacement &) = default;
};

// The stored text of a placement and back; a text that is no placement (or
// a geometry without area) reads as none.
QString windowPlacementText(const WindowPlacement &placement);
std::optional<WindowPlacement> windowPlacementFrom(const QString &text);

// The placement to restore on the screens there are now: the saved one when
// at least a corner of its title area lies on a screen, else none (a screen
// that went away must not leave the window out of reach). A window larger
// than the screen it is on is shrunk to it.
std::optional<WindowPlacement> fitWindowPlacement(const WindowPlacement &saved, const QList<QRect> &screens);

// Remembers the size and position of the application window in the local
// preferences: restores them at start and stores them, shortly after the
// user stops moving or resizing the window, and when it closes.
class WindowGeometryMemory : public QObject
{
    Q_OBJECT

public:
    static inline const QString storeKey = QStringLiteral("window.placement.v1");

    // Not owned: both must outlive this object.
    WindowGeometryMemory(KeyValueStore &preferences, QWidget &window);

    // Applies the stored placement; false when there was none to apply.
    bool restore();
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyValueStore &m_preferences;
    QWidget &m_window;
    QTimer m_saveTimer;
};
