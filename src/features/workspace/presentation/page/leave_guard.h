#pragma once

#include <QCoroTask>

// A body that may refuse to be left (a settings screen with unsaved
// changes): the page asks it before it opens another route.
class LeaveGuard
{
public:
    virtual ~LeaveGuard() = default;

    // True when the route may change; may ask the user first.
    virtual QCoro::Task<bool> requestLeave() = 0;
};
