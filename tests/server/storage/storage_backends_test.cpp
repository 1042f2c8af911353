/*
 * Runs one set of storage checks against both SQLite and PostgreSQL, so that a behaviour callers
 * rely on cannot hold on one backend and break on the other. A `_data` function supplies the rows,
 * the test body opens an empty database for its row, creates the one `items` table, and then works
 * through `read` and `write` with a `Transaction` passed to a lambda. Results are mostly checked
 * in a later transaction, so they show what was committed and not only what the work itself saw.
 * No rows are shared between tests, since each opens a database of its own and drops it when it
 * goes out of scope. Work put off until COMMIT gets the most attention: it must see earlier
 * changes, keep its order, and take the whole transaction down if it fails.
 */
#include "storage_backend.h"

#include "server/storage/sql_placeholders.h"
#include "server/storage/text_fold.h"

#include <QtTest>

using namespace server;
using storage_testing::addBackendRows;

// The storage layer on both databases: placeholders, values in and out
// (UTF-8 texts with accents, NULLs, 64-bit integers, booleans, bytes), the
// statement cache, constraint errors, rollbacks and savepoints.
class StorageBackendsTest : public QObject
{
    Q_OBJECT

private:
    // The tests lean on this shape: `name` is UNIQUE and NOT NULL so that a bad insert can provoke
    // either error, and the other plain columns accept NULL so that a row can be made from a name
    // alone. The parts in double braces are not SQL; migrate has to turn them into the backend's
    // own wording.
    static void createTable(Database &db)
    {
        db.migrate({{1, QStringLiteral("items"),
                     QStringLiteral("CREATE TABLE items (\n  id {{id_auto}},\n  name TEXT NOT NULL UNIQUE,\n"
                                    "  amount BIGINT,\n  note TEXT,\n  active BOOLEAN,\n  data {{blob}}\n);\n")}});
    }

    // Gives the SQL that folds a column the way foldForSearch folds the searched text; the two
    // must agree or matches are lost. On PostgreSQL, translate swaps characters by position, so
    // the two lists must line up, and they sit inside quotes in the SQL, so a single quote in
    // either would end the literal early.
    static QString foldExpression(const Database &db, const QString &column)
    {
        // SQLite calls a function by name here, so it must be registered on whichever connection
        // runs the query.
        if (db.dialect() == SqlDialect::Sqlite)
            return QStringLiteral("orbalend_fold(%1)").arg(column);
        return QStringLiteral("translate(lower(%1), '%2', '%3')").arg(column, foldedFrom(), foldedTo());
    }

private slots:
    void numbersPlaceholdersOutsideQuotes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("in order") << "SELECT a FROM t WHERE b = ? AND c = ?" << "SELECT a FROM t WHERE b = $1 AND c = $2";
        // A question mark inside quotes is neither replaced nor counted, so the second one here
        // becomes $1 and not $2.
        QTest::newRow("quoted text keeps its ?") << "SELECT '?', ? FROM t" << "SELECT '?', $1 FROM t";
        QTest::newRow("quoted name keeps its ?") << "SELECT \"a?\" FROM t WHERE x = ?" << "SELECT \"a?\" FROM t WHERE x = $1";
        // The doubled quote does not end the literal: the first question mark is still inside it,
        // and only the one after the closing quote becomes $1.
        QTest::newRow("escaped quote") << "SELECT 'it''s ?' || ?" << "SELECT 'it''s ?' || $1";
        QTest::newRow("none") << "SELECT 1" << "SELECT 1";
    }
    void numbersPlaceholdersOutsideQuotes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, numbered);
        QCOMPARE(numberedPlaceholders(sql), numbered);
    }

    void valuesRoundTrip_data() { addBackendRows(); }
    void valuesRoundTrip()
    {
        // The skip returns from the test before the database object is built, so without a
        // PostgreSQL server nothing is created and nothing has to be dropped.
        FRESH_DATABASE(db);
        createTable(*db);
        const QString name = QStringLiteral("Água da Conceição — ñ ü 😀 '?'");
        // Well past the 32-bit limit of about 4.29 thousand million, so a value narrowed to int
        // anywhere on the way would come back different.
        const qint64 big = 9'000'000'000'123LL;
        const qint64 negative = -(qint64(1) << 62);
        // Holds each byte value from 0 to 255 once. The zero byte would cut short anything handled
        // as a C string, and many of the others are not valid UTF-8, so the bytes must travel as
        // binary and not as text.
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        db->write([&](Transaction &tx) {
            tx.exec(QStringLiteral("INSERT INTO items (name, amount, note, active, data) VALUES (?, ?, ?, ?, ?)"),
                    {name, big, QVariant(), true, bytes});
            // The two rows cover NULL in different ways: the first passes an empty QVariant for
            // the note, this one a null QString for the note and an empty QVariant for the bytes.
            tx.exec(QStringLiteral("INSERT INTO items (name, amount, note, active, data) VALUES (?, ?, ?, ?, ?)"),
                    {QStringLiteral("second"), negative, QString(), false, QVariant()});
        });
        const std::vector<SqlRow> rows = db->read([](Transaction &tx) {
            return tx.all(QStringLiteral("SELECT name, amount, note, active, data FROM items ORDER BY id"));
        });
        // Comes before the rows are indexed: a failed comparison leaves the test, so rows[0] and
        // rows[1] are only touched when they exist. ORDER BY id makes them follow the order of
        // insertion.
        QCOMPARE(rows.size(), std::size_t(2));
        const SqlRow &first = rows[0];
        QCOMPARE(first.text(0), name);
        QCOMPARE(first.text(QStringLiteral("name")), name);
        QCOMPARE(first.utf8(0), name.toStdString());
        QCOMPARE(first.whole(1), big);
        QCOMPARE(first.value(QStringLiteral("AMOUNT")).toLongLong(), big);   // names regardless of case
        QVERIFY(first.isNull(2));
        QCOMPARE(first.optionalText(QStringLiteral("note")), std::optional<QString>());
        QVERIFY(first.flag(3));
        QCOMPARE(first.value(4).toByteArray(), bytes);
        const SqlRow &second = rows[1];
        QCOMPARE(second.whole(QStringLiteral("amount")), negative);
        QVERIFY(second.isNull(QStringLiteral("note")));   // a null QString is NULL
        QVERIFY(!second.flag(QStringLiteral("active")));
        // Reading NULL as an optional number gives an empty optional, even though this column
        // holds bytes and not integers.
        QCOMPARE(second.optionalWhole(QStringLiteral("data")), std::optional<qint64>());
        // An unknown column name reads as NULL and does not throw, so a misspelt name in calling
        // code looks just like missing data.
        QVERIFY(second.isNull(QStringLiteral("no such column")));

        // A value compared through a placeholder, beyond 32 bits.
        const qint64 found = db->read([&](Transaction &tx) {
            // COUNT without GROUP BY yields exactly one row, so the result can be dereferenced
            // without a check.
            return tx.one(QStringLiteral("SELECT COUNT(*) AS n FROM items WHERE amount = ?"), {big})->whole(0);
        });
        QCOMPARE(found, 1);
    }

    void searchIgnoresAccentsAndCase_data() { addBackendRows(); }
    void searchIgnoresAccentsAndCase()
    {
        FRESH_DATABASE(db);
        createTable(*db);
        db->write([](Transaction &tx) {
            for (const QString &name : {QStringLiteral("ÁGUA da Conceição"), QStringLiteral("Óleos Lda"),
                                        QStringLiteral("Padaria")})
                tx.exec(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {name});
        });
        // Folds the two sides in different places: the searched text in C++, the column in SQL.
        // For "conceicao" the bound pattern is %conceicao%, which has to match the folded form of
        // "ÁGUA da Conceição".
        const auto search = [&](const QString &text) {
            return db->read([&](Transaction &tx) {
                QStringList names;
                // Only the column expression is put into the SQL text; the searched text and its %
                // wildcards are bound as a value, so quotes in it cannot break the statement and
                // arg() never sees its percent signs.
                for (const SqlRow &row : tx.all(QStringLiteral("SELECT name FROM items WHERE %1 LIKE ? ORDER BY id")
                                                    .arg(foldExpression(*db, QStringLiteral("name"))),
                                                {QString(u'%' + foldForSearch(text) + u'%')}))
                    names << row.text(0);
                return names;
            });
        };
        QCOMPARE(search(QStringLiteral("conceicao")), QStringList{QStringLiteral("ÁGUA da Conceição")});
        QCOMPARE(search(QStringLiteral("OLEOS")), QStringList{QStringLiteral("Óleos Lda")});
        // Here the accent is in the searched text and the stored name is in capitals, so both
        // sides have to be folded for a match.
        QCOMPARE(search(QStringLiteral("água")), QStringList{QStringLiteral("ÁGUA da Conceição")});
    }

    void statementsArePreparedOncePerConnection_data() { addBackendRows(); }
    void statementsArePreparedOncePerConnection()
    {
        FRESH_DATABASE(db);
        createTable(*db);
        const QString select = QStringLiteral("SELECT name FROM items WHERE amount > ?");
        // The count is taken after the query has run once, so its prepared form is already
        // included in the baseline.
        const int before = db->read([&](Transaction &tx) {
            tx.all(select, {1});
            return tx.connection().cachedStatements();
        });
        const int after = db->read([&](Transaction &tx) {
            // The text stays the same and only the bound value changes, from 0 to 4. Were the
            // cache to depend on the values, the count would grow.
            for (int i = 0; i < 5; ++i)
                tx.all(select, {i});
            return tx.connection().cachedStatements();
        });
        QCOMPARE(after, before);
        db->read([](Transaction &tx) { tx.one(QStringLiteral("SELECT COUNT(*) FROM items")); });
        // A new text adds exactly one entry. This also shows that `read` works on this thread's
        // connection, since the count is asked of that connection from outside a transaction.
        QCOMPARE(db->threadConnection().cachedStatements(), before + 1);
    }

    void countsChangedRows_data() { addBackendRows(); }
    void countsChangedRows()
    {
        FRESH_DATABASE(db);
        createTable(*db);
        // The inserted amounts are 0, 1 and 2, and the update matches 1 and 2. The result is
        // therefore 2: the count belongs to the last statement alone and does not add up the three
        // inserts.
        const qint64 changed = db->write([](Transaction &tx) {
            for (int i = 0; i < 3; ++i)
                tx.exec(QStringLiteral("INSERT INTO items (name, amount) VALUES (?, ?)"), {QString::number(i), i});
            return tx.exec(QStringLiteral("UPDATE items SET note = ? WHERE amount >= ?"), {QStringLiteral("x"), 1});
        });
        QCOMPARE(changed, 2);
    }

    void heldBackStatementsTravelWithCommit_data() { addBackendRows(); }
    void heldBackStatementsTravelWithCommit()
    {
        FRESH_DATABASE(db);
        createTable(*db);
        db->write([](Transaction &tx) {
            tx.exec(QStringLiteral("INSERT INTO items (name, amount) VALUES ('a', 1)"));
            // Finds the row inserted just before it in the same transaction, so held-back
            // statements must run after the ordinary ones.
            tx.execAtCommit(QStringLiteral("UPDATE items SET amount = ? WHERE name = ?"), {qint64(5'000'000'000LL), QStringLiteral("a")});
        });
        QCOMPARE(db->read([](Transaction &tx) { return tx.one(QStringLiteral("SELECT amount FROM items"))->whole(0); }),
                 qint64(5'000'000'000LL));
        // A held-back statement that fails fails the commit: nothing of the work stays.
        QVERIFY_THROWS_EXCEPTION(UniqueViolation, db->write([](Transaction &tx) {
            tx.exec(QStringLiteral("INSERT INTO items (name) VALUES ('b')"));
            // The name 'a' was committed by the first write, so this collides. When it runs at
            // COMMIT the lambda has already finished, and the error comes out of `write` itself;
            // code inside the work cannot catch it there.
            tx.execAtCommit(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("a")});
        }));
        QCOMPARE(db->read([](Transaction &tx) { return tx.one(QStringLiteral("SELECT COUNT(*) FROM items"))->whole(0); }),
                 1);
        // And the connection goes on.
        db->write([](Transaction &tx) { tx.execAtCommit(QStringLiteral("INSERT INTO items (name) VALUES ('c')")); });
        // Counts 'a' and 'c'. The row 'b' went with the failed commit.
        QCOMPARE(db->read([](Transaction &tx) { return tx.one(QStringLiteral("SELECT COUNT(*) FROM items"))->whole(0); }),
                 2);
    }

    // A text learnt at commit: on PostgreSQL (where the transaction's maker
    // allows it) its statement travels with COMMIT and a token stands for
    // the text until then; elsewhere the statement runs at once.
    void lateTextsAreLearntAtCommit_data()
    {
        using storage_testing::Backend;
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("held");   // whether the statement waits for COMMIT
        QTest::newRow("sqlite") << Backend::Sqlite << true << false;
        QTest::newRow("postgresql") << Backend::Postgres << true << true;
        QTest::newRow("postgresql, not allowed") << Backend::Postgres << false << false;
    }
    // The same work must leave the same rows whether or not the statements wait; `held` changes
    // only what can be seen before COMMIT and what the list of late texts contains.
    void lateTextsAreLearntAtCommit()
    {
        QFETCH(bool, allowed);
        QFETCH(bool, held);
        FRESH_DATABASE(db);
        createTable(*db);
        const auto noteOf = [&](const char *name) {
            return db->read([&](Transaction &tx) {
                return tx.one(QStringLiteral("SELECT note FROM items WHERE name = ?"), {QString::fromUtf8(name)})->text(0);
            });
        };
        const QString readBack = QStringLiteral("SELECT note FROM items WHERE name = ?");
        std::shared_ptr<const Transaction::LateTexts> late;
        QString token;
        // By default a failed check inside this lambda returns from the lambda only: the write
        // still commits and the test runs on, marked as failed.
        db->write([&](Transaction &tx) {
            if (allowed)
                tx.allowLateTexts();
            tx.exec(QStringLiteral("INSERT INTO items (name) VALUES ('a'), ('b'), ('c'), ('d')"));
            // Returns a token when the statement is held back, and the finished text when it runs
            // at once. Later steps can use the result without asking which, as long as they do not
            // take it for the final text.
            token = tx.textAtCommit(QStringLiteral("UPDATE items SET note = ? WHERE name = 'a' RETURNING note"),
                                   {QStringLiteral("texto de a")}, readBack, {QStringLiteral("a")});
            // Not there yet when held back: nothing may read it before COMMIT.
            QCOMPARE(tx.one(readBack, {QStringLiteral("a")})->isNull(0), held);
            // A savepoint rolled back takes its held-back statement with it…
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, tx.inSavepoint([&](Transaction &inner) {
                // Were this statement to outlive its savepoint, 'b' would end with a note; the
                // check after the commit expects NULL.
                inner.textAtCommit(QStringLiteral("UPDATE items SET note = 'perdido' WHERE name = 'b' RETURNING note"),
                                   {}, readBack, {QStringLiteral("b")});
                throw std::runtime_error("rolled back on purpose");
            }));
            // …one released keeps it, even when a later savepoint of the same depth rolls back.
            tx.inSavepoint([&](Transaction &inner) {
                inner.textAtCommit(QStringLiteral("UPDATE items SET note = 'guardado' WHERE name = 'c' RETURNING note"),
                                   {}, readBack, {QStringLiteral("c")});
            });
            // Does nothing but fail. It sits at the same depth as the released savepoint before
            // it, so dropping held-back statements by depth alone would wrongly lose the one for
            // 'c'.
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, tx.inSavepoint([&](Transaction &) {
                throw std::runtime_error("rolled back on purpose");
            }));
            SqlParams params;
            // The token appears twice, so each occurrence has to be replaced, not just the first.
            const QString text = QStringLiteral("«%1» e «%1»").arg(token);
            const QString sql = tx.lateTextSql(text, params);
            // Goes in after lateTextSql has added what its expression needs, because the WHERE
            // placeholder comes last in the finished SQL. Added earlier, 'd' would be bound to the
            // wrong placeholder.
            params.push_back(QStringLiteral("d"));
            tx.execAtCommit(QStringLiteral("UPDATE items SET note = ") + sql + QStringLiteral(" WHERE name = ?"), params);
            // Taken inside the work but read after it. The texts are known only once COMMIT has
            // run, and the shared pointer keeps the list alive after the transaction object is
            // gone.
            late = tx.lateTexts();
        });
        QCOMPARE(token.startsWith(QStringLiteral("late-text-")), held);
        QCOMPARE(noteOf("a"), QStringLiteral("texto de a"));
        QVERIFY(noteOf("b").isNull());
        QCOMPARE(noteOf("c"), QStringLiteral("guardado"));
        QCOMPARE(noteOf("d"), QStringLiteral("«texto de a» e «texto de a»"));
        if (held) {
            // The two entries are for 'a' and 'c', in the order they were asked for. The one for
            // 'b' was dropped with its savepoint.
            QCOMPARE(late->size(), std::size_t(2));
            QCOMPARE(late->front(), std::make_pair(token, QStringLiteral("texto de a")));
        } else {
            QVERIFY(late->empty());
        }

        // A held-back statement that fails fails the commit: nothing of the work stays.
        QVERIFY_THROWS_EXCEPTION(UniqueViolation, db->write([&](Transaction &tx) {
            if (allowed)
                tx.allowLateTexts();
            tx.exec(QStringLiteral("INSERT INTO items (name) VALUES ('e')"));
            tx.inSavepoint([&](Transaction &inner) {
                // Renames 'e' to 'a', which is already taken. Held back, it fails at COMMIT, long
                // after its savepoint was released; run at once, it fails inside the savepoint.
                // Either way the exception leaves `write` and the insert of 'e' is undone, so the
                // count stays at 4.
                inner.textAtCommit(QStringLiteral("UPDATE items SET name = 'a' WHERE name = 'e' RETURNING name"), {},
                                   readBack, {QStringLiteral("a")});
            });
        }));
        QCOMPARE(db->read([](Transaction &tx) { return tx.one(QStringLiteral("SELECT COUNT(*) FROM items"))->whole(0); }),
                 4);

        // A work joined to an open transaction answers before that commits:
        // its texts are known at once.
        db->write([&](Transaction &) {
            db->write([&](Transaction &nested) {
                // The permission is given here, yet the call below must return the text itself and
                // no token, since the caller of the inner write could not wait for the outer
                // COMMIT.
                nested.allowLateTexts();
                QCOMPARE(nested.textAtCommit(QStringLiteral("UPDATE items SET note = 'já' WHERE name = 'b' RETURNING note"),
                                             {}, readBack, {QStringLiteral("b")}),
                         QStringLiteral("já"));
            });
        });
        QCOMPARE(noteOf("b"), QStringLiteral("já"));
    }

    // A statement that stores a text holding a late text's token joins the
    // statement that makes the text when that one is the last held back
    // (one statement fewer at COMMIT, so a row lock the first takes is held
    // for less); otherwise it runs after it. Either way it stores the text
    // made in that commit, never what the row held before.
    void aStatementStoringALateTextJoinsItsMaker_data()
    {
        using storage_testing::Backend;
        QTest::addColumn<Backend>("backend");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("anotherAfter");   // a further statement held back after the maker
        QTest::addColumn<int>("statementsAtCommit");   // prepared at COMMIT; 0: the maker ran at once
        QTest::newRow("sqlite") << Backend::Sqlite << true << false << 0;
        QTest::newRow("postgresql, joined") << Backend::Postgres << true << false << 1;
        // Three statements: the maker, the amount update, and the update of 'b', which stays on
        // its own because the maker is no longer the last one held back.
        QTest::newRow("postgresql, another statement between") << Backend::Postgres << true << true << 3;
        QTest::newRow("postgresql, not allowed") << Backend::Postgres << false << false << 0;
    }
    void aStatementStoringALateTextJoinsItsMaker()
    {
        QFETCH(bool, allowed);
        QFETCH(bool, anotherAfter);
        QFETCH(int, statementsAtCommit);
        FRESH_DATABASE(db);
        createTable(*db);
        db->write([](Transaction &tx) {
            // The old note on 'a' exposes a stale read: a statement that took the text from the
            // row as it was before would store "nota: antes" in 'b'.
            tx.exec(QStringLiteral("INSERT INTO items (name, note) VALUES ('a', 'antes'), ('b', NULL), ('c', NULL)"));
        });
        const auto noteOf = [&](const char *name) {
            return db->read([&](Transaction &tx) {
                return tx.one(QStringLiteral("SELECT note FROM items WHERE name = ?"), {QString::fromUtf8(name)})->text(0);
            });
        };
        // SQLite has no UPDATE inside WITH; there the maker runs at once anyway.
        const bool postgres = db->dialect() == SqlDialect::Postgres;
        // The maker comes in three parts: its beginning, an ending that completes it when it runs
        // alone, and an expression that reads its text from within a joined statement. In
        // PostgreSQL all parts of one statement see the same snapshot, so a joined update must
        // read from `made`; reading `items` would give the old note. The SQLite form is complete
        // without an ending.
        const Transaction::LateStatement maker{
            postgres ? QStringLiteral("WITH made AS (UPDATE items SET note = ? WHERE name = 'a' RETURNING note)")
                     : QStringLiteral("UPDATE items SET note = ? WHERE name = 'a' RETURNING note"),
            postgres ? QStringLiteral(" SELECT note FROM made") : QString(), QStringLiteral("(SELECT note FROM made)")};
        int cachedBeforeCommit = 0;
        std::shared_ptr<const Transaction::LateTexts> late;
        db->write([&](Transaction &tx) {
            if (allowed)
                tx.allowLateTexts();
            const QString token = tx.textAtCommit(maker, {QStringLiteral("depois")},
                                                  QStringLiteral("SELECT note FROM items WHERE name = ?"),
                                                  {QStringLiteral("a")});
            if (anotherAfter)
                tx.execAtCommit(QStringLiteral("UPDATE items SET amount = 7 WHERE name = 'c'"));
            // The SQL is given as the part before the text and the part after it, each with its
            // own values, so that whatever expression replaces the text can go between them with
            // its placeholders still in order.
            tx.execAtCommitWithText(QStringLiteral("UPDATE items SET note = "), {}, QStringLiteral("nota: ") + token,
                                    QStringLiteral(" WHERE name = ?"), {QStringLiteral("b")});
            // The last chance to count before COMMIT: what the cache gains from here on was
            // prepared by the commit.
            cachedBeforeCommit = tx.connection().cachedStatements();
            late = tx.lateTexts();
        });
        // Must come before noteOf is called, since that query may be prepared on the same
        // connection and would be counted as part of the commit.
        const int preparedAtCommit = db->threadConnection().cachedStatements() - cachedBeforeCommit;
        QCOMPARE(noteOf("a"), QStringLiteral("depois"));
        QCOMPARE(noteOf("b"), QStringLiteral("nota: depois"));
        // With 0 the maker did not wait for COMMIT, so there is no joining to measure and only the
        // stored notes are compared.
        if (statementsAtCommit > 0) {
            QCOMPARE(preparedAtCommit, statementsAtCommit);
            QCOMPARE(late->size(), std::size_t(1));
            QCOMPARE(late->front().second, QStringLiteral("depois"));
        }
        if (anotherAfter) {
            QCOMPARE(db->read([](Transaction &tx) {
                         return tx.one(QStringLiteral("SELECT amount FROM items WHERE name = 'c'"))->whole(0);
                     }),
                     7);
        }

        // The joined statement fails with its maker: nothing of the work stays.
        if (postgres && allowed) {
            QVERIFY_THROWS_EXCEPTION(UniqueViolation, db->write([&](Transaction &tx) {
                tx.allowLateTexts();
                const QString token = tx.textAtCommit(maker, {QStringLiteral("outra vez")},
                                                      QStringLiteral("SELECT note FROM items WHERE name = ?"),
                                                      {QStringLiteral("a")});
                // Renaming 'c' to 'a' breaks the unique name. The maker's change is part of the
                // same statement, so "outra vez" is lost too and 'a' keeps "depois".
                tx.execAtCommitWithText(QStringLiteral("UPDATE items SET name = 'a', note = "), {}, token,
                                        QStringLiteral(" WHERE name = ?"), {QStringLiteral("c")});
            }));
            QCOMPARE(noteOf("a"), QStringLiteral("depois"));
            QCOMPARE(noteOf("c"), QString());
        }
    }

    // PostgreSQL lets a write's row locks go before its commit is flushed;
    // the write still returns only once the WAL is on disk past its commit.
    void aWriteReturnsOnceItsCommitIsFlushed()
    {
        if (!storage_testing::postgresAvailable())
            QSKIP("PostgreSQL is not available (ORBALEND_TEST_POSTGRES_URL)");
        // Built directly and not through the macro, because this test has no backend rows to fetch
        // from; the check for a server therefore has to be made by hand first.
        storage_testing::FreshDatabase db(storage_testing::Backend::Postgres);
        createTable(*db);
        // Repeated because the server also flushes its log in the background, so a single round
        // could pass by chance.
        for (int i = 0; i < 20; ++i) {
            QString written;
            db->write([&](Transaction &tx) {
                tx.exec(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("item %1").arg(i)});
                // The log position after the insert but before the commit record, which is written
                // later. It is fetched as text so that it can be handed back as a bound value and
                // cast again.
                written = tx.one(QStringLiteral("SELECT pg_current_wal_insert_lsn()::text"))->text(0);
            });
            // Runs right after `write` returns. The flushed position must have reached the noted
            // one by then, or the write returned before its changes were on disk.
            const bool flushed = db->read([&](Transaction &tx) {
                return tx.one(QStringLiteral("SELECT pg_current_wal_flush_lsn() >= CAST(? AS pg_lsn)"), {written})->flag(0);
            });
            QVERIFY2(flushed, qPrintable(written));
        }
        QCOMPARE(db->read([](Transaction &tx) { return tx.one(QStringLiteral("SELECT COUNT(*) FROM items"))->whole(0); }),
                 20);
    }

    void tellsUniqueViolationsApart_data() { addBackendRows(); }
    void tellsUniqueViolationsApart()
    {
        FRESH_DATABASE(db);
        createTable(*db);
        db->write([](Transaction &tx) { tx.exec(QStringLiteral("INSERT INTO items (name) VALUES ('first')")); });
        QVERIFY_THROWS_EXCEPTION(UniqueViolation, db->write([](Transaction &tx) {
            tx.exec(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QStringLiteral("first")});
        }));
        try {
            // NULL breaks NOT NULL, another kind of constraint. Handlers are tried in order, so
            // UniqueViolation is listed first; otherwise the more general StorageError could take
            // it and the mix-up would go unnoticed.
            db->write([](Transaction &tx) { tx.exec(QStringLiteral("INSERT INTO items (name) VALUES (?)"), {QVariant()}); });
            QFAIL("NULL passed NOT NULL");
        } catch (const UniqueViolation &) {
            QFAIL("NOT NULL is no unique violation");
        } catch (const StorageError &) {
        }
        // The table does not exist, so this shows that errors also leave `read` as a StorageError,
        // not just `write`.
        QVERIFY_THROWS_EXCEPTION(StorageError,
                                 db->read([](Transaction &tx) { tx.exec(QStringLiteral("SELECT nothing FROM nowhere")); }));
    }

    // Transaction control and scripts given as commands: the same text runs
    // again and again (SQLite keeps it prepared), a failed one leaves the
    // connection usable, and a text of several statements runs them all.
    void commandsRunAgainAfterAFailure_data() { addBackendRows(); }
    void commandsRunAgainAfterAFailure()
    {
        FRESH_DATABASE(db);
        // Works on the connection itself, with no Transaction around it, so BEGIN, savepoints and
        // COMMIT are all given by hand and must balance.
        SqlConnection &connection = db->threadConnection();
        // If only the first statement of this text ran, the inserts into second_kind in the loop
        // below would fail.
        connection.command("CREATE TABLE first_kind (x INTEGER); CREATE TABLE second_kind (y INTEGER)");
        QVERIFY_THROWS_EXCEPTION(StorageError, connection.command("RELEASE SAVEPOINT nowhere"));
        // Each round keeps one row in first_kind and takes back its row in second_kind, so three
        // rounds leave 3 and 0.
        for (int round = 0; round < 3; ++round) {
            connection.command("BEGIN");
            connection.command("SAVEPOINT kept");
            connection.command("INSERT INTO first_kind (x) VALUES (1)");
            connection.command("RELEASE SAVEPOINT kept");
            connection.command("SAVEPOINT dropped");
            connection.command("INSERT INTO second_kind (y) VALUES (2)");
            connection.command("ROLLBACK TO SAVEPOINT dropped");
            // ROLLBACK TO undoes the changes but leaves the savepoint itself in place, so it still
            // has to be released.
            connection.command("RELEASE SAVEPOINT dropped");
            connection.command("COMMIT");
        }
        // The same failing text as before the loop: it must report its error again and not be
        // affected by its earlier failure.
        QVERIFY_THROWS_EXCEPTION(StorageError, connection.command("RELEASE SAVEPOINT nowhere"));
        std::vector<SqlRow> rows;
        connection.run(QStringLiteral("SELECT (SELECT COUNT(*) FROM first_kind), (SELECT COUNT(*) FROM second_kind)"),
                       {}, &rows);
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].whole(0), 3);
        QCOMPARE(rows[0].whole(1), 0);
    }

    void aThrowRollsBackItsWork_data() { addBackendRows(); }
    void aThrowRollsBackItsWork()
    {
        FRESH_DATABASE(db);
        createTable(*db);
        // An exception that has nothing to do with storage must come out of `write` with its own
        // type, after the insert has been rolled back.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db->write([](Transaction &tx) {
            tx.exec(QStringLiteral("INSERT INTO items (name) VALUES ('gone')"));
            throw std::runtime_error("fails midway");
        }));
        // A failed statement, then the connection is usable again.
        QVERIFY_THROWS_EXCEPTION(UniqueViolation, db->write([](Transaction &tx) {
            tx.exec(QStringLiteral("INSERT INTO items (name) VALUES ('twice')"));
            tx.exec(QStringLiteral("INSERT INTO items (name) VALUES ('twice')"));
        }));
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back to a savepoint. The count at the end of this work therefore also shows that each
        // failed savepoint was properly undone.
        db->write([&](Transaction &tx) {
            tx.exec(QStringLiteral("INSERT INTO items (name) VALUES ('kept')"));
            // A savepoint takes back only its own changes, even after a failed statement.
            QVERIFY_THROWS_EXCEPTION(UniqueViolation, tx.inSavepoint([](Transaction &inner) {
                // Succeeds, and must still be taken back when the next insert collides with
                // 'kept'.
                inner.exec(QStringLiteral("INSERT INTO items (name) VALUES ('inner')"));
                inner.exec(QStringLiteral("INSERT INTO items (name) VALUES ('kept')"));
            }));
            // Its first statement failing too (on PostgreSQL it travels with the SAVEPOINT).
            QVERIFY_THROWS_EXCEPTION(UniqueViolation, tx.inSavepoint([](Transaction &inner) {
                inner.exec(QStringLiteral("INSERT INTO items (name) VALUES ('kept')"));
            }));
            // A read or write started inside a work joins its transaction.
            QCOMPARE(db->read([](Transaction &nested) {
                         // The outer insert is not committed yet, so a separate transaction would
                         // not count it. The result 1 shows that this read joined the outer one,
                         // and that 'inner' is gone.
                         return nested.one(QStringLiteral("SELECT COUNT(*) FROM items"))->whole(0);
                     }),
                     1);
        });
        // A transaction whose first statement fails (sent with its BEGIN on PostgreSQL).
        QVERIFY_THROWS_EXCEPTION(UniqueViolation, db->write([](Transaction &tx) {
            // By now 'kept' is committed, so the collision is with a stored row and not with one
            // from the same work.
            tx.exec(QStringLiteral("INSERT INTO items (name) VALUES ('kept')"));
        }));
        const QStringList names = db->read([](Transaction &tx) {
            QStringList found;
            for (const SqlRow &row : tx.all(QStringLiteral("SELECT name FROM items ORDER BY name")))
                found << row.text(0);
            return found;
        });
        // Of all the names tried in this test only this one may remain; 'gone', 'twice' and
        // 'inner' each belonged to work that was rolled back.
        QCOMPARE(names, QStringList{QStringLiteral("kept")});
    }
};

// Starts the tests with a core application only, so they run on machines without a display. The
// class is declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_GUILESS_MAIN(StorageBackendsTest)
#include "storage_backends_test.moc"
