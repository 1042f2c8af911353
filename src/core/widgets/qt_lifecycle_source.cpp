/*
 * Takes the application's current state at construction, then follows its change signal; a
 * QGuiApplication must already exist.
 */
#include "core/widgets/qt_lifecycle_source.h"

#include <QGuiApplication>

QtLifecycleSource::QtLifecycleSource(QObject *parent) : LifecycleSource(parent)
{
    setState(lifecycleStateFrom(QGuiApplication::applicationState()));
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { setState(lifecycleStateFrom(state)); });
}
