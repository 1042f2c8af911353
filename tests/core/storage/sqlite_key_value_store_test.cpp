/*
 * Tests what is particular to the SQLite store: persistence across instances, sharing of one file,
 * errors on opening, and the release of Qt's named connections. Failures are provoked from
 * outside: runOnFile() changes the database through a second connection while the store stays
 * open, and the next store call must then throw. failureOf() captures the message, which depends
 * on the operation that failed and not on SQLite's own text. Every path comes from one temporary
 * folder, and almost all from newPath().
 */
#include "core/domain/errors.h"
#include "core/storage/sqlite_key_value_store.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The text form of what `action` throws; empty when it throws nothing.
QString failureOf(const std::function<void()> &action)
{
    try {
        // Anything the action creates is destroyed before the result is compared, so a store
        // opened inside it does not stay open.
        action();
    } catch (const std::exception &error) {
        return errorText(error);
    }
    return {};
}

// Runs statements on the file through a connection of the test's own, the
// way another process (or a damaged disk) would change it under the store.
void runOnFile(const QString &path, const QStringList &statements)
{
    // The name is fixed, so each call has to remove the connection before the next one adds it
    // again.
    const QString name = QStringLiteral("test.side-connection");
    {
        // The inner block ends the lives of "query" and "side" before removeDatabase() runs; Qt
        // warns that a connection is still in use when such handles remain.
        QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        side.setDatabaseName(path);
        QVERIFY(side.open());
        QSqlQuery query(side);
        for (const QString &statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement));
        side.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

class SqliteKeyValueStoreTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    int m_files = 0;
    // Returns a path not handed out before and does not create the file, so a test decides itself
    // what is there when the store opens.
    QString newPath() { return m_folder.filePath(QStringLiteral("prefs-%1.sqlite").arg(++m_files)); }

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void valuesSurviveReopening()
    {
        const QString path = newPath();
        {
            // The block destroys the first store, so the values read below must come from the
            // file. It covers a plain write, an overwrite (b goes from 2 to 3) and a removal.
            SqliteKeyValueStore store(path);
            store.put(QStringLiteral("a"), QStringLiteral("1"));
            store.put(QStringLiteral("b"), QStringLiteral("2"));
            store.put(QStringLiteral("b"), QStringLiteral("3"));
            store.put(QStringLiteral("c"), QStringLiteral("4"));
            store.remove(QStringLiteral("c"));
        }
        SqliteKeyValueStore reopened(path);
        QCOMPARE(reopened.get(QStringLiteral("a")), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(reopened.get(QStringLiteral("b")), std::optional<QString>(QStringLiteral("3")));
        QCOMPARE(reopened.get(QStringLiteral("c")), std::optional<QString>());
    }

    void createsItsFolder()
    {
        // Neither "new" nor "new/nested" exists yet, so the store has to create both levels before
        // SQLite can open the file.
        const QString path = m_folder.filePath(QStringLiteral("new/nested/prefs.sqlite"));
        {
            SqliteKeyValueStore store(path);
            store.put(QStringLiteral("k"), QStringLiteral("v"));
        }
        QVERIFY(QFile::exists(path));
        QCOMPARE(SqliteKeyValueStore(path).get(QStringLiteral("k")), std::optional<QString>(QStringLiteral("v")));
    }

    void twoStoresOnOneFileShareTheirValues()
    {
        const QString path = newPath();
        SqliteKeyValueStore first(path);
        SqliteKeyValueStore second(path);
        first.put(QStringLiteral("k"), QStringLiteral("from first"));
        // Both stores are open throughout, so a store that kept values in memory after its first
        // read or write would fail here or at the last check.
        QCOMPARE(second.get(QStringLiteral("k")), std::optional<QString>(QStringLiteral("from first")));
        second.remove(QStringLiteral("k"));
        QCOMPARE(first.get(QStringLiteral("k")), std::optional<QString>());
    }

    void storesOnTwoFilesAreSeparate()
    {
        SqliteKeyValueStore first(newPath());
        SqliteKeyValueStore second(newPath());
        first.put(QStringLiteral("k"), QStringLiteral("1"));
        QCOMPARE(second.get(QStringLiteral("k")), std::optional<QString>());
    }

    void writesAheadOfTheLog()
    {
        const QString path = newPath();
        SqliteKeyValueStore store(path);
        store.put(QStringLiteral("k"), QStringLiteral("v"));
        // In write-ahead mode SQLite keeps a "-wal" file next to the database. The check has to
        // run while the store is open, because closing the last connection normally removes that
        // file.
        QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
    }

    void unopenableFilesAreReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("not a database") << QByteArray("this is no SQLite file, just text\n").repeated(200) << false;
        // The length 16 keeps the terminating zero byte, which is part of SQLite's file signature;
        // without it the array would end at the zero. With 4080 more bytes the file has 4096, so
        // it starts like a database but everything after the signature is damaged.
        QTest::newRow("damaged header") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff') << false;
        QTest::newRow("a folder") << QByteArray() << true;
    }
    void unopenableFilesAreReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, asFolder);
        const QString path = newPath();
        if (asFolder) {
            // A folder at the database path makes opening fail without any file content; the
            // "content" column is ignored for this row.
            QVERIFY(QDir().mkpath(path));
        } else {
            // The file object ends with this block, which flushes and closes it before the store
            // opens the same path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(failureOf([&] { SqliteKeyValueStore store(path); }),
                 QStringLiteral("Bad state: Não foi possível abrir os dados locais."));
        if (!asFolder) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content); // never overwritten by a failed open
        }
    }

    void emptyPathIsReported()
    {
        // SQLite itself accepts an empty name and opens a temporary database, so this expects the
        // store to refuse it. The braces matter: with round brackets the line would declare a
        // function.
        QCOMPARE(failureOf([] { SqliteKeyValueStore store{QString()}; }),
                 QStringLiteral("Bad state: Não foi possível abrir os dados locais."));
    }

    void refusedWritesKeepTheOldValue()
    {
        const QString path = newPath();
        SqliteKeyValueStore store(path);
        store.put(QStringLiteral("kept"), QStringLiteral("old"));
        // A write may reach the table as an insert or as an update, so both are blocked.
        // RAISE(ABORT) makes the statement fail and undoes its changes. The triggers depend on the
        // table name key_values used by the store.
        runOnFile(path, {QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON key_values "
                                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
                         QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON key_values "
                                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END")});
        QCOMPARE(failureOf([&] { store.put(QStringLiteral("kept"), QStringLiteral("new")); }),
                 QStringLiteral("Bad state: Não foi possível guardar os dados locais."));
        QCOMPARE(failureOf([&] { store.put(QStringLiteral("other"), QStringLiteral("new")); }),
                 QStringLiteral("Bad state: Não foi possível guardar os dados locais."));
        QCOMPARE(store.get(QStringLiteral("kept")), std::optional<QString>(QStringLiteral("old")));
        QCOMPARE(store.get(QStringLiteral("other")), std::optional<QString>());
    }

    void refusedRemovalsKeepTheValue()
    {
        const QString path = newPath();
        SqliteKeyValueStore store(path);
        store.put(QStringLiteral("kept"), QStringLiteral("old"));
        // Only deletions are blocked, so the put() above and the get() below are unaffected.
        runOnFile(path, {QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON key_values "
                                        "BEGIN SELECT RAISE(ABORT, 'locked'); END")});
        QCOMPARE(failureOf([&] { store.remove(QStringLiteral("kept")); }),
                 QStringLiteral("Bad state: Não foi possível limpar os dados locais."));
        QCOMPARE(store.get(QStringLiteral("kept")), std::optional<QString>(QStringLiteral("old")));
    }

    void failedReadsAreReported()
    {
        const QString path = newPath();
        SqliteKeyValueStore store(path);
        store.put(QStringLiteral("k"), QStringLiteral("v"));
        // Removes the table under the open store, so each of the four operations fails in SQLite
        // and has to report it with its own message: one for both kinds of read, one for writing
        // and one for removing.
        runOnFile(path, {QStringLiteral("DROP TABLE key_values")});
        const QString readFailure = QStringLiteral("Bad state: Não foi possível ler os dados locais.");
        QCOMPARE(failureOf([&] { store.get(QStringLiteral("k")); }), readFailure);
        QCOMPARE(failureOf([&] { store.keysWithPrefix(QStringLiteral("k")); }), readFailure);
        QCOMPARE(failureOf([&] { store.put(QStringLiteral("k"), QStringLiteral("v")); }),
                 QStringLiteral("Bad state: Não foi possível guardar os dados locais."));
        QCOMPARE(failureOf([&] { store.remove(QStringLiteral("k")); }),
                 QStringLiteral("Bad state: Não foi possível limpar os dados locais."));
    }

    void connectionsAreReleased()
    {
        // Connection names are global to the process, so the test compares with this snapshot and
        // does not assume an empty list.
        const QStringList before = QSqlDatabase::connectionNames();
        {
            SqliteKeyValueStore store(newPath());
            QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 1);
        }
        try {
            // The constructor throws, so the destructor never runs; a connection it had already
            // registered must be released by the constructor itself.
            SqliteKeyValueStore failing{QString()};
        } catch (const StateError &) {
        }
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }
};

QTEST_GUILESS_MAIN(SqliteKeyValueStoreTest)
#include "sqlite_key_value_store_test.moc"
