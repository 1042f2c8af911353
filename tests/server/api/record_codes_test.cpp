/*
 * Checks how records get consecutive codes such as EMP-2026-000001 together with the audit rows
 * that name them. A fresh database is migrated and given one organisation, then businesses are
 * created in one of two ways: createAudited has the real code inside the transaction, while
 * createAtCommit works with a token that COMMIT turns into the code. Both can throw as their last
 * step, to show that a rolled-back creation uses up no number. Two tests run on each backend row,
 * and one measures index reads on PostgreSQL alone.
 */
#include "../storage/storage_backend.h"

#include "server/api/audit_trail.h"
#include "server/api/record_codes.h"
#include "server/auth/auth_migration.h"
#include "server/storage/core_migrations.h"
#include "server/storage/utc_time.h"

#include <QtTest>

#include <stdexcept>

using namespace server;
using storage_testing::Backend;
using storage_testing::FreshDatabase;

namespace {

const QString kOrganization = QStringLiteral("org-1");
// A fixed date, because its year becomes part of the code; with the real date the expected
// "EMP-2026-..." texts would stop matching.
const QDate kToday(2026, 12, 18);

// Joins both sets of migrations into one list, the auth ones first, and runs them in a single
// call. The organisation can only be added after that, and has to exist before a business names
// it.
void prepare(Database &db)
{
    std::vector<Migration> migrations = auth::authMigrations();
    for (Migration &migration : coreMigrations())
        migrations.push_back(std::move(migration));
    db.migrate(std::move(migrations));
    db.write([](Transaction &tx) {
        tx.exec(QStringLiteral("INSERT INTO organizations (id, name, slug, created_at, updated_at) VALUES (?, ?, ?, ?, ?)"),
                {kOrganization, QStringLiteral("Teste"), QStringLiteral("teste"), utcNowText(), utcNowText()});
    });
}

// A business whose code holds its id's place, as createRecord leaves it.
void insertBusiness(Transaction &tx, const QString &id)
{
    const QString now = utcNowText();
    // The id is bound twice, the second time as a provisional code. It differs from record to
    // record, so the unique index on organisation and code accepts it until the real code takes
    // its place.
    tx.exec(QStringLiteral("INSERT INTO businesses (id, organization_id, created_at, updated_at, version, code, "
                           "legal_name, trading_name, registration_number, tax_number, phone, address, activity, "
                           "representative) VALUES (?, ?, ?, ?, 1, ?, 'Ção Lda', 'Ção', '1', '400123456', "
                           "'841234567', 'Maputo', 'Comércio', 'Ana')"),
            {id, kOrganization, now, now, id});
}

// With thenFail the exception comes after the code and the audit row have been written, so the
// rollback has to undo the record, the audit row and the step of the counter together.
QString createAudited(Database &db, const QString &id, bool thenFail = false)
{
    return db.write([&](Transaction &tx) {
        insertBusiness(tx, id);
        const QString code = assignRecordCodeAudited(
            tx, QStringLiteral("businesses"), id, kOrganization, QStringLiteral("EMP"), kToday,
            AuditEntry{kOrganization, QStringLiteral("business.create"), QStringLiteral("user-1"),
                       QStringLiteral("Ana Macuácua"), id, QString(), Json::object(), QString()});
        if (thenFail)
            throw std::runtime_error("rolled back on purpose");
        return code;
    });
}

// A creation whose code is taken at COMMIT where the transaction allows it
// (as a keyed write does): answers the code with its token replaced, and
// stores "código <code>" as the record's trading name through the token.
QString createAtCommit(Database &db, const QString &id, bool audited, bool thenFail = false)
{
    QString code;
    std::shared_ptr<const Transaction::LateTexts> late;
    db.write([&](Transaction &tx) {
        // Comes before the code is asked for, since the code is left to COMMIT only where the
        // transaction allows it.
        tx.allowLateTexts();
        insertBusiness(tx, id);
        std::optional<AuditEntry> audit;
        if (audited)
            audit = AuditEntry{kOrganization, QStringLiteral("business.create"), QStringLiteral("user-1"),
                               QStringLiteral("Ana Macuácua"), id, QString(), Json::object(), QString()};
        code = assignRecordCodeAtCommit(tx, QStringLiteral("businesses"), id, kOrganization, QStringLiteral("EMP"),
                                        kToday, std::move(audit));
        // At this point `code` may still be a token. lateTextSql gives an SQL expression for the
        // text and puts the parameters it needs into `params`; the id is added afterwards because
        // its placeholder comes last in the statement.
        SqlParams params;
        const QString sql = tx.lateTextSql(QStringLiteral("código ") + code, params);
        params.push_back(id);
        tx.execAtCommit(QStringLiteral("UPDATE businesses SET trading_name = ") + sql + QStringLiteral(" WHERE id = ?"),
                        params);
        if (thenFail)
            throw std::runtime_error("rolled back on purpose");
        // The texts are known only once COMMIT has run, but the transaction is gone by then. The
        // shared pointer is taken inside and read after db.write has returned.
        late = tx.lateTexts();
    });
    // Without this the caller would get the token and not the code that was stored.
    for (const auto &[token, text] : *late)
        code.replace(token, text);
    return code;
}

} // namespace

class RecordCodesTest : public QObject
{
    Q_OBJECT

private slots:
    // A statement's plan is made once per connection and may be made while
    // the organisation has no records yet; whatever plan is made, taking a
    // code finds the record by its id and never reads the organisation's
    // other records (which, with the counter's row locked, made every
    // creation slower than the one before).
    void takingACodeNeverReadsTheOrganisationsOtherRecords()
    {
        if (!storage_testing::postgresAvailable())
            QSKIP("ORBALEND_TEST_POSTGRES_URL is not set");
        FreshDatabase db(Backend::Postgres);
        prepare(*db);
        // Makes PostgreSQL plan without looking at the parameter values. The setting holds for
        // this connection only, so the creations have to run on the same thread.
        db->threadConnection().command("SET plan_cache_mode = force_generic_plan");
        // Reads how many entries scans of the index on organisation and code have returned so far.
        // The statistics are collected with a delay, so a first transaction asks for them to be
        // written out when it ends, and a second one drops its cached copy before reading the
        // counter.
        const auto tuplesReadByCodeIndex = [&] {
            db->read([](Transaction &tx) { tx.one(QStringLiteral("SELECT pg_stat_force_next_flush()")); });
            return db->read([](Transaction &tx) {
                tx.one(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
                return tx.one(QStringLiteral("SELECT idx_tup_read FROM pg_stat_user_indexes "
                                             "WHERE indexrelname = 'businesses_organization_id_code_key'"))
                    ->whole(0);
            });
        };
        const qint64 before = tuplesReadByCodeIndex();
        constexpr int kRecords = 40;
        // Every second creation has an audit entry, so both forms of the statement are measured.
        // The record b-000 gets EMP-2026-000001, and so on up to b-039 with EMP-2026-000040.
        for (int i = 0; i < kRecords; ++i) {
            const QString id = QStringLiteral("b-%1").arg(i, 3, 10, QLatin1Char('0'));
            QCOMPARE(createAtCommit(*db, id, i % 2 == 0), QStringLiteral("EMP-2026-%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        }
        // Each code's uniqueness check reads its own entry; a plan over the
        // organisation's records would read hundreds.
        QVERIFY2(tuplesReadByCodeIndex() - before <= kRecords,
                 qPrintable(QString::number(tuplesReadByCodeIndex() - before)));
    }

    // The code, the record and the audit row that names it come from one
    // step; a rolled-back creation leaves no gap.
    void assignsTheCodeWithItsAuditRow_data() { storage_testing::addBackendRows(); }
    void assignsTheCodeWithItsAuditRow()
    {
        QFETCH(Backend, backend);
        if (backend == Backend::Postgres && !storage_testing::postgresAvailable())
            QSKIP("ORBALEND_TEST_POSTGRES_URL is not set");
        FreshDatabase db(backend);
        prepare(*db);

        QCOMPARE(createAudited(*db, QStringLiteral("b-1")), QStringLiteral("EMP-2026-000001"));
        // This creation fails after taking number 2. The next one has to get 000002 again, which
        // shows that the counter rolled back too.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, createAudited(*db, QStringLiteral("b-x"), true));
        QCOMPARE(createAudited(*db, QStringLiteral("b-2")), QStringLiteral("EMP-2026-000002"));

        db->read([](Transaction &tx) {
            const std::vector<SqlRow> businesses =
                tx.all(QStringLiteral("SELECT id, code FROM businesses ORDER BY id"));
            QCOMPARE(businesses.size(), std::size_t(2));
            QCOMPARE(businesses[0].text(1), QStringLiteral("EMP-2026-000001"));
            QCOMPARE(businesses[1].text(1), QStringLiteral("EMP-2026-000002"));
            const std::vector<SqlRow> audit = tx.all(QStringLiteral(
                "SELECT entity_id, entity_code, action, actor_id, actor_name, organization_id, details "
                "FROM audit_log ORDER BY entity_id"));
            QCOMPARE(audit.size(), std::size_t(2));
            QCOMPARE(audit[0].text(0), QStringLiteral("b-1"));
            QCOMPARE(audit[0].text(1), QStringLiteral("EMP-2026-000001"));
            QCOMPARE(audit[1].text(0), QStringLiteral("b-2"));
            QCOMPARE(audit[1].text(1), QStringLiteral("EMP-2026-000002"));
            QCOMPARE(audit[1].text(2), QStringLiteral("business.create"));
            QCOMPARE(audit[1].text(3), QStringLiteral("user-1"));
            QCOMPARE(audit[1].text(4), QStringLiteral("Ana Macuácua"));
            QCOMPARE(audit[1].text(5), kOrganization);
            QCOMPARE(audit[1].text(6), QStringLiteral("{}"));
        });
    }

    // Taken with COMMIT: the same codes, record and audit row, no gap after
    // a rollback, and the code known to the later statements of the commit.
    void takesTheCodeAtCommit_data() { storage_testing::addBackendRows(); }
    void takesTheCodeAtCommit()
    {
        QFETCH(Backend, backend);
        if (backend == Backend::Postgres && !storage_testing::postgresAvailable())
            QSKIP("ORBALEND_TEST_POSTGRES_URL is not set");
        FreshDatabase db(backend);
        prepare(*db);

        QCOMPARE(createAtCommit(*db, QStringLiteral("b-1"), true), QStringLiteral("EMP-2026-000001"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, createAtCommit(*db, QStringLiteral("b-x"), true, true));
        QCOMPARE(createAtCommit(*db, QStringLiteral("b-2"), true), QStringLiteral("EMP-2026-000002"));
        // Created without an audit entry: it takes the next number all the same, which is why 3
        // businesses but only 2 audit rows are expected below.
        QCOMPARE(createAtCommit(*db, QStringLiteral("b-3"), false), QStringLiteral("EMP-2026-000003"));

        db->read([](Transaction &tx) {
            const std::vector<SqlRow> businesses =
                tx.all(QStringLiteral("SELECT id, code, trading_name FROM businesses ORDER BY id"));
            QCOMPARE(businesses.size(), std::size_t(3));
            for (int i = 0; i < 3; ++i) {
                const QString code = QStringLiteral("EMP-2026-00000%1").arg(i + 1);
                QCOMPARE(businesses[i].text(1), code);
                // The trading name was written through the token, so the real code here shows that
                // COMMIT filled it in for that statement too.
                QCOMPARE(businesses[i].text(2), QStringLiteral("código ") + code);
            }
            const std::vector<SqlRow> audit =
                tx.all(QStringLiteral("SELECT entity_id, entity_code, actor_name FROM audit_log ORDER BY entity_id"));
            QCOMPARE(audit.size(), std::size_t(2));
            QCOMPARE(audit[0].text(0), QStringLiteral("b-1"));
            QCOMPARE(audit[0].text(1), QStringLiteral("EMP-2026-000001"));
            QCOMPARE(audit[1].text(0), QStringLiteral("b-2"));
            QCOMPARE(audit[1].text(1), QStringLiteral("EMP-2026-000002"));
            QCOMPARE(audit[1].text(2), QStringLiteral("Ana Macuácua"));
        });
    }
};

QTEST_GUILESS_MAIN(RecordCodesTest)
#include "record_codes_test.moc"
