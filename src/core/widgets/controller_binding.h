#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// The one way a screen follows its controllers. Views keep their widgets and
// push the current state into them with a sync function; the binding calls
// it whenever a bound controller reports a change, and disposes every bound
// controller, in bind order and exactly once, when the view goes.
//
// A controller is a QObject with a `changed()` signal; when it has a
// `dispose()` member that is called before it is deleted, so that a load
// still running inside it knows to apply nothing.
//
// Keep the binding as a member of the view: it ends with the view.
class ControllerBinding
{
public:
    ControllerBinding(QWidget *view, std::function<void()> sync);
    ~ControllerBinding();
    ControllerBinding(const ControllerBinding &) = delete;
    ControllerBinding &operator=(const ControllerBinding &) = delete;

    // Takes the controller, subscribes the view's sync to it and hands back
    // the same controller, so a view can keep it in a field.
    template<typename Controller>
    Controller *bindController(std::unique_ptr<Controller> controller);

    // Unsubscribes and disposes every bound controller; the destructor does
    // the same. A second call does nothing.
    void dispose();

    int boundCount() const { return int(m_bound.size()); }

private:
    struct Bound
    {
        QObject *controller;
        QMetaObject::Connection connection;
        std::function<void()> disposeAndDelete;
    };

    void onControllerChanged();

    QPointer<QWidget> m_view;
    std::function<void()> m_sync;
    std::vector<Bound> m_bound;
    bool m_disposed = false;
};

template<typename Controller>
Controller *ControllerBinding::bindController(std::unique_ptr<Controller> controller)
{
    static_assert(std::is_base_of_v<QObject, Controller>, "a controller is a QObject with changed()");
    Controller *raw = controller.release();
    Bound bound;
    bound.controller = raw;
    bound.connection = QObject::connect(raw, &Controller::changed, raw, [this] { onControllerChanged(); });
    bound.disposeAndDelete = [raw] {
        if constexpr (requires(Controller &c) { c.dispose(); })
            raw->dispose();
        delete raw;
    };
    m_bound.push_back(std::move(bound));
    return raw;
}
