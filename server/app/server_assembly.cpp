/*
 * Puts the server together from its configuration: it picks and migrates the database, gathers the
 * settings for authentication and fills the router. The functions are separate steps that a caller
 * runs in turn, with openDatabase covering both the choice of location and the migrations. Route
 * registration works on an ApiContext built elsewhere, whose optional fault injector and test
 * clock decide whether the "/_test" routes exist at all.
 */
#include "server/app/server_assembly.h"

#include "server/api/api_routes.h"
#include "server/api/fault_injector.h"
#include "server/api/test_clock.h"
#include "server/auth/auth_migration.h"
#include "server/auth/auth_routes.h"
#include "server/auth/auth_store.h"
#include "server/documents/document_routes.h"
#include "server/http/http_error.h"
#include "server/ledger/ledger_migrations.h"
#include "server/ledger/routes/ledger_routes.h"
#include "server/resources/audit/audit_routes.h"
#include "server/resources/catalogue/credit_types.h"
#include "server/resources/catalogue/products_collection.h"
#include "server/resources/clients/businesses_collection.h"
#include "server/resources/clients/client_routes.h"
#include "server/resources/dashboard/dashboard_routes.h"
#include "server/resources/finance/accounts_collection.h"
#include "server/resources/finance/finance_migrations.h"
#include "server/resources/finance/finance_routes.h"
#include "server/resources/generic/branches_collection.h"
#include "server/resources/generic/pending_collections.h"
#include "server/resources/notifications/notification_routes.h"
#include "server/resources/operations/operations_routes.h"
#include "server/resources/organizations/institution_names.h"
#include "server/resources/organizations/members_list.h"
#include "server/resources/organizations/organization_routes.h"
#include "server/resources/requests/request_routes.h"
#include "server/resources/roles/role_scope_routes.h"
#include "server/resources/search/search_routes.h"
#include "server/resources/settings/settings_routes.h"
#include "server/storage/core_migrations.h"
#include "server/storage/credit_migrations.h"

namespace server {

// The address alone selects the engine: empty means the SQLite file in the data folder, anything
// else is read as a PostgreSQL URL.
DatabaseLocation databaseLocationOf(const ServerConfig &config)
{
    if (config.databaseUrl.isEmpty())
        return DatabaseLocation::sqlite(config.sqliteFile());
    return DatabaseLocation::fromPostgresUrl(config.databaseUrl);
}

// Joins the modules' lists in a fixed sequence, authentication first. A new module's list belongs
// at the place its numbers call for, not simply at the end.
std::vector<Migration> allMigrations()
{
    std::vector<Migration> migrations = auth::authMigrations();
    // The elements are moved out of the returned list, here and in the loops below, so each of
    // these functions has to build a fresh vector per call; a shared one would be left emptied.
    for (Migration &migration : coreMigrations())
        migrations.push_back(std::move(migration));
    for (Migration &migration : creditMigrations())
        migrations.push_back(std::move(migration));
    for (Migration &migration : ledgerMigrations())
        migrations.push_back(std::move(migration));
    for (Migration &migration : notificationMigrations())
        migrations.push_back(std::move(migration));
    for (Migration &migration : financeMigrations())
        migrations.push_back(std::move(migration));
    return migrations;
}

// The database is handed out only after migrate returns. If it throws, the unique_ptr closes what
// was opened and the caller gets the exception.
std::unique_ptr<Database> openDatabase(const ServerConfig &config)
{
    auto database = std::make_unique<Database>(databaseLocationOf(config));
    database->migrate(allMigrations());
    return database;
}

auth::AuthSettings authSettingsOf(const ServerConfig &config, bool testMode)
{
    auth::AuthSettings settings;
    // Trimmed so that a line break at the end of the file doesn't become part of the secret. A
    // file that can't be read throws from readSmallFile.
    settings.signingSecret = readSmallFile(config.secretFile()).trimmed();
    settings.publishableKey = readSmallFile(config.publishableKeyFile()).trimmed();
    settings.publicUrl = config.publicUrl();
    settings.siteUrl = config.siteUrl;
    settings.redirectAllowList = config.redirectAllowList;
    // The application's own link is accepted as a redirect even when the configured list omits it,
    // and isn't added twice when it is there. Only the settings' copy changes, not the
    // configuration.
    if (!settings.redirectAllowList.contains(config.appLinkAddress))
        settings.redirectAllowList << config.appLinkAddress;
    settings.testMode = testMode;
    return settings;
}

// The name lookup is passed as a function taking a Transaction, so it reads within whatever
// transaction the authentication code has open.
auth::AuthServices authServicesOf(ApiContext &context)
{
    return auth::AuthServices{context.db, context.auth,
                              [](Transaction &tx, const QString &userId) { return senderNameOfUser(tx, userId); }};
}

void registerAllRoutes(Router &router, ApiContext &context, const auth::AuthServices &authServices)
{
    auth::registerAuthRoutes(router, authServices);

    // A local helper, gone when this function returns, so a registrar may use it only during its
    // call and a handler must not capture it by reference.
    ApiRoutes routes(router, context);
    registerOrganizationRoutes(routes);
    registerOperationsRoutes(routes);
    registerPaymentAccountRoutes(routes);
    registerFinanceRoutes(routes);
    registerBusinessRoutes(routes);
    registerClientRoutes(routes);
    registerBranchRoutes(routes);
    registerPendingCollectionRoutes(routes);
    registerProductRoutes(routes);
    registerCreditTypeRoutes(routes);
    registerMemberListRoutes(routes);
    registerRequestRoutes(routes);
    registerLedgerRoutes(routes);
    registerSettingsRoutes(routes);
    registerAuditRoutes(routes);
    registerDocumentRoutes(routes);
    registerNotificationRoutes(routes);
    registerSearchRoutes(routes);
    registerRoleScopeRoutes(routes);
    registerDashboardRoutes(routes);

    // Without an injector these routes are never added. The handlers copy the pointer, so the
    // injector must live as long as the router.
    if (context.faults) {
        FaultInjector *faults = context.faults;
        router.add(Method::Post, "/_test/faults", [faults](Request &request) {
            faults->program(request.json());
            return Answer::ok(Json::object());
        });
        router.add(Method::Delete, "/_test/faults", [faults](Request &) {
            faults->clear();
            return Answer::ok(Json::object());
        });
    }
    // The same arrangement for the clock, independent of the faults: either can be present without
    // the other.
    if (TestClock *clock = context.clock) {
        router.add(Method::Post, "/_test/clock", [clock](Request &request) {
            const Json &body = request.json();
            // The order of the tests matters: a key is looked up only in an object, and read only
            // once it is known to exist. A fraction such as 1.5 or a text "3" is refused as well.
            if (!body.is_object() || !body.contains("shiftDays") || !body["shiftDays"].is_number_integer())
                throw BadRequest("Indique shiftDays.");
            // Limits the shift to about a hundred years either way: 50000 becomes 36600.
            clock->setShiftDays(std::clamp<qint64>(body["shiftDays"].get<qint64>(), -36600, 36600));
            Json answer = Json::object();
            // Read back from the clock, so the caller sees the shift in force after the limit and
            // not the number it sent.
            answer["shiftDays"] = clock->shiftDays();
            return Answer::ok(answer);
        });
        router.add(Method::Delete, "/_test/clock", [clock](Request &) {
            // A shift of zero days puts the clock back on the real date.
            clock->setShiftDays(0);
            return Answer::ok(Json::object());
        });
    }
}

} // namespace server
