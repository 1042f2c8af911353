#pragma once

#include "server/storage/migration.h"

#include <vector>

// GET /notifications (the caller's own, archived ones included, newest
// first) and PATCH /notifications/{id}/read|archive|restore. A notification
// belongs to one membership: anybody else's id is unknown (404). The marks
// carry no version and write no audit entry; each is idempotent.
namespace server {

class ApiRoutes;

void registerNotificationRoutes(ApiRoutes &routes);

// The index the list reads in its own order, so the poll of every open
// client is a short index walk on both databases.
std::vector<Migration> notificationMigrations();

} // namespace server
