#pragma once

#include "manual_clock.h"
#include "server/auth/auth_migration.h"
#include "server/auth/auth_store.h"
#include "server/storage/database.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

// A fresh SQLite database with the authentication schema, a store over it
// with the cheapest password hashing, and a clock the test moves. (The same
// statements run on PostgreSQL in auth_https_test, through the server.)
struct AuthStoreFixture
{
    QTemporaryDir folder;
    ManualClock clock;
    std::unique_ptr<server::Database> database;
    std::unique_ptr<auth::AuthStore> store;

    // `adjust` may change the settings before the store is made.
    explicit AuthStoreFixture(const std::function<void(auth::AuthSettings &)> &adjust = {})
    {
        database = std::make_unique<server::Database>(
            server::DatabaseLocation::sqlite(folder.filePath(QStringLiteral("auth.sqlite"))));
        database->migrate(auth::authMigrations());
        auth::AuthSettings settings;
        settings.signingSecret = "secret of this test installation";
        settings.publishableKey = "publishable";
        settings.passwordCost = auth::PasswordHasher::minimumCost();
        if (adjust)
            adjust(settings);
        store = std::make_unique<auth::AuthStore>(settings, clock);
    }

    template<typename Work>
    auto write(Work &&work) { return database->write(std::forward<Work>(work)); }
    template<typename Work>
    auto read(Work &&work) { return database->read(std::forward<Work>(work)); }

    auth::AuthUser createUser(const QString &email, const QString &password = QStringLiteral("palavra-passe"))
    {
        return write([&](server::Transaction &tx) {
            return store->users.createWithPassword(tx, email, QStringLiteral("Ana Macuácua"), password);
        });
    }
};
