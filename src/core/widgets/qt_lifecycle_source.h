#pragma once

#include "core/platform/lifecycle_source.h"

// The lifecycle of the running application, as the windowing system reports
// it (active, inactive, hidden, suspended).
class QtLifecycleSource final : public LifecycleSource
{
    Q_OBJECT

public:
    explicit QtLifecycleSource(QObject *parent = nullptr);
};
