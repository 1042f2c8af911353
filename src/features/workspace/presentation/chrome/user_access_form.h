#pragma once

#include "core/domain/json.h"
#include "core/widgets/form_field_spec.h"

#include <QCoroTask>
#include <QList>

class WorkspaceHost;

// The fields of the access form for one row of the users list: name, role
// and whether the user may sign in, filled from the row.
QList<Field> userAccessFields(const Json &user);

// "Gerir acesso": changes a listed user's name, role and access through the
// page's one write (PUT "/users" with the form's values and "userId").
// Nothing is sent when the form is cancelled or the page is gone. Never
// throws.
QCoro::Task<> editUser(WorkspaceHost &host, Json user);
