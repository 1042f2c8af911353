#pragma once

#include "features/workspace/application/workspace_host.h"

#include <QPointer>

// Remembers the page behind a host before a wait, so that code resuming
// after it can tell whether the page is still there and shown before it
// touches the host again.
class HostGuard
{
public:
    explicit HostGuard(WorkspaceHost &host) : m_host(&host), m_lifetime(host.lifetime()) {}

    bool mounted() const { return m_lifetime && m_host->mounted(); }

private:
    WorkspaceHost *m_host;
    QPointer<QObject> m_lifetime;
};
