#pragma once

#include "core/widgets/form_field_spec.h"

#include <QList>

class WorkspaceHost;

// The client forms of the workspace, bound to its page. For now it answers
// the fields of an individual client, which the creation form uses.
class ClientActions
{
public:
    // `host` must outlive this object.
    explicit ClientActions(WorkspaceHost &host) : m_host(host) {}

    // The sixteen fields of a new individual client: every initial value is
    // empty but the client type.
    QList<Field> clientFields() const;

    WorkspaceHost &host() const { return m_host; }

private:
    WorkspaceHost &m_host;
};
