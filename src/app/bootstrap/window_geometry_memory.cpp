/*
 * Converts a window placement to JSON text and back, fits it to the present screens, and ties both
 * to the life of a window. Restoring runs from store to parser to fitting to the window, and gives
 * up with false at the first step that yields nothing. Saving is driven by window events through
 * an event filter and a timer that waits for a pause. Store exceptions are swallowed both ways.
 */
#include "app/bootstrap/window_geometry_memory.h"

#include "core/domain/json.h"
#include "core/storage/key_value_store.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The strip at the top of a window by which it is dragged.
constexpr int kTitleArea = 32;

} // namespace

QString windowPlacementText(const WindowPlacement &placement)
{
    const Json record{{"x", placement.geometry.x()},
                      {"y", placement.geometry.y()},
                      {"width", placement.geometry.width()},
                      {"height", placement.geometry.height()},
                      {"maximized", placement.maximized}};
    return QString::fromStdString(record.dump());
}

std::optional<WindowPlacement> windowPlacementFrom(const QString &text)
{
    // The last argument turns parse exceptions off: malformed text yields a discarded value, which
    // the object check refuses.
    const Json record = Json::parse(text.toStdString(), nullptr, false);
    if (!record.is_object())
        return std::nullopt;
    // Refuses fractions and strings. The range is checked before narrowing to int, and it also
    // keeps sums such as x + width far from overflow.
    const auto whole = [&](const char *key) -> std::optional<int> {
        const auto found = record.find(key);
        if (found == record.end() || !found->is_number_integer())
            return std::nullopt;
        const auto value = found->get<qint64>();
        if (value < -100000 || value > 100000)
            return std::nullopt;
        return int(value);
    };
    const auto x = whole("x"), y = whole("y"), width = whole("width"), height = whole("height");
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    // Unlike the four numbers this one is optional: a missing or non-boolean value reads as false.
    const auto maximized = record.find("maximized");
    return WindowPlacement{QRect(*x, *y, *width, *height),
                           maximized != record.end() && maximized->is_boolean() && maximized->get<bool>()};
}

std::optional<WindowPlacement> fitWindowPlacement(const WindowPlacement &saved, const QList<QRect> &screens)
{
    // On a 1920 by 1080 screen at the origin, a window at x 1900, y 100 still shows 20 pixels of
    // this strip and is accepted; at x 1920 it is not.
    const QRect titleArea(saved.geometry.topLeft(), QSize(saved.geometry.width(), kTitleArea));
    for (const QRect &screen : screens) {
        if (!screen.intersects(titleArea))
            continue;
        // The first screen touched in list order wins, not the one with the largest overlap. Only
        // the size changes: 2560 by 1400 on a 1920 by 1040 screen becomes 1920 by 1040 at the same
        // top-left corner.
        WindowPlacement fitted = saved;
        fitted.geometry.setWidth(std::min(saved.geometry.width(), screen.width()));
        fitted.geometry.setHeight(std::min(saved.geometry.height(), screen.height()));
        return fitted;
    }
    return std::nullopt;
}

WindowGeometryMemory::WindowGeometryMemory(KeyValueStore &preferences, QWidget &window)
    : m_preferences(preferences), m_window(window)
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(500);
    connect(&m_saveTimer, &QTimer::timeout, this, &WindowGeometryMemory::save);
    m_window.installEventFilter(this);
}

bool WindowGeometryMemory::restore()
{
    std::optional<QString> text;
    try {
        text = m_preferences.get(storeKey);
    } catch (const std::exception &) {
        return false; // an unreadable store leaves the default size
    }
    const std::optional<WindowPlacement> saved = text ? windowPlacementFrom(*text) : std::nullopt;
    if (!saved)
        return false;
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const std::optional<WindowPlacement> fitted = fitWindowPlacement(*saved, screens);
    if (!fitted)
        return false;
    // Set before maximising, so the window has this size to return to.
    m_window.setGeometry(fitted->geometry);
    if (fitted->maximized)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    return true;
}

void WindowGeometryMemory::save()
{
    // A save on close also cancels the pending one, so the same placement is not written twice.
    m_saveTimer.stop();
    // A maximised window keeps the size it returns to.
    const WindowPlacement placement{m_window.isMaximized() ? m_window.normalGeometry() : m_window.geometry(),
                                    m_window.isMaximized()};
    // An area-less geometry would be refused on reading, so the last good record is kept instead.
    if (placement.geometry.isEmpty())
        return;
    try {
        m_preferences.put(storeKey, windowPlacementText(placement));
    } catch (const std::exception &) {
        // Not remembering the window's place is no reason to fail.
    }
}

bool WindowGeometryMemory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            // Changes to a hidden window, such as restore() before the first show, are not written
            // back. Starting a running timer restarts it, so a drag is saved once, 500 ms after
            // its last event.
            if (m_window.isVisible())
                m_saveTimer.start();
            break;
        case QEvent::Close:
            // Saved at once, because the application may end before the timer fires.
            save();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
