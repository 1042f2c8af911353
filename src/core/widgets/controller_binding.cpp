#include "core/widgets/controller_binding.h"

ControllerBinding::ControllerBinding(QWidget *view, std::function<void()> sync)
    : m_view(view), m_sync(std::move(sync))
{
}

ControllerBinding::~ControllerBinding()
{
    dispose();
}

void ControllerBinding::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    for (Bound &bound : m_bound)
        QObject::disconnect(bound.connection);
    for (Bound &bound : m_bound)
        bound.disposeAndDelete();
    m_bound.clear();
}

void ControllerBinding::onControllerChanged()
{
    // A change that arrives after the view left the screen is not applied.
    if (m_disposed || !m_view || !m_sync)
        return;
    m_sync();
}
