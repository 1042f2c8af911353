#pragma once

#include "support/server_harness.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// What the client tests share: bodies, ids, a member of any role in an
// institution, and facts written straight into the server's database where
// no route writes them yet (risk overrides).
namespace client_tests {

using testing_support::JsonReply;
using testing_support::ServerHarness;

// A valid POST "/clients" body.
Json clientBody(const char *name, const char *document);
// A valid co-signer or guarantor body for `clientId`.
Json referenceBody(const QString &clientId, const char *name);

QString idOf(const JsonReply &reply);
QString textOf(const Json &value);
// The "name" of every row of a list answer, in order.
QStringList namesOf(const JsonReply &reply);

// POST as the client sends it (a fresh idempotency key).
JsonReply post(ServerHarness &server, const QString &path, const QString &token, const Json &body);
JsonReply put(ServerHarness &server, const QString &path, const QString &token, const Json &body);
JsonReply patch(ServerHarness &server, const QString &path, const QString &token, const Json &body);
JsonReply remove(ServerHarness &server, const QString &path, const QString &token);

// Invites a member of `role` with the manager's token and signs them in
// after activation; "" on failure.
QString memberToken(ServerHarness &server, const QString &managerToken, const QString &role);

// Runs one statement on the server's own database (SQLite file or
// PostgreSQL database) while it serves.
bool executeOnDatabase(ServerHarness &server, const QString &sql, const std::vector<QVariant> &params);
// The rows of one query on the server's database, each column as text.
QList<QStringList> queryDatabase(ServerHarness &server, const QString &sql, const std::vector<QVariant> &params);
// Stores a setting the way POST "/organization-settings/batch" will.
bool insertSetting(ServerHarness &server, const QString &organizationId, const QString &key, const Json &value);
// Stores a risk override the way POST "/risk-overrides" will.
bool insertRiskOverride(ServerHarness &server, const QString &organizationId, const QString &clientId,
                        const QString &decision, const std::optional<QString> &expiresAt,
                        const QString &createdAt);

} // namespace client_tests
