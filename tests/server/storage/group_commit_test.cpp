#include "server/storage/database.h"
#include "server/storage/flush_gate.h"
#include "server/storage/group_writer.h"
#include "server/storage/sqlite_connection.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace server;

// SQLite's writer commits the writes queued meanwhile as one group: each
// caller gets its own result, a throwing work loses only its own changes,
// a failed COMMIT fails the whole group, and nobody is answered before the
// group is committed.
class GroupCommitTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    std::unique_ptr<Database> freshDatabase(const char *name)
    {
        auto db = std::make_unique<Database>(DatabaseLocation::sqlite(m_folder.filePath(QLatin1String(name))));
        db->migrate({{1, QStringLiteral("rows"),
                      QStringLiteral("CREATE TABLE parents (id INTEGER PRIMARY KEY);\n"
                                     "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, writer TEXT NOT "
                                     "NULL UNIQUE, parent_id INTEGER REFERENCES parents (id) DEFERRABLE INITIALLY "
                                     "DEFERRED);\n")}});
        return db;
    }

    static qint64 countOf(Database &db, const QString &writer)
    {
        return db.read([&](Transaction &tx) {
            return tx.one(QStringLiteral("SELECT COUNT(*) FROM entries WHERE writer LIKE ?"), {writer})->whole(0);
        });
    }

    // Holds the writer in a work of its own until `waiting` more works are
    // queued, so that they all form the next group. Answers whether they did.
    static std::thread holdWriterUntilQueued(Database &db, int waiting, std::atomic<bool> &gathered)
    {
        std::atomic<bool> started{false};
        std::thread holder([&db, waiting, &gathered, &started] {
            db.write([&](Transaction &) {
                started = true;
                const QDeadlineTimer deadline(20000);
                while (db.queuedWrites() < waiting && !deadline.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                gathered = db.queuedWrites() >= waiting;
            });
        });
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return holder;
    }

private slots:
    void everyCallerGetsItsOwnCommittedResult()
    {
        auto db = freshDatabase("many.db");
        constexpr int kThreads = 16;
        constexpr int kWrites = 25;
        std::atomic<int> wrong{0};
        std::atomic<int> unseen{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // A connection of its own, outside the database's: sees only what is committed.
                SqliteConnection observer(db->location().sqliteFile);
                for (int i = 0; i < kWrites; ++i) {
                    const QString writer = QStringLiteral("w%1-%2").arg(t).arg(i);
                    const QString stored = db->write([&](Transaction &tx) {
                        const qint64 id = tx.one(QStringLiteral("INSERT INTO entries (writer) VALUES (?) RETURNING id"),
                                                 {writer})
                                              ->whole(0);
                        return tx.one(QStringLiteral("SELECT writer FROM entries WHERE id = ?"), {id})->text(0);
                    });
                    if (stored != writer)
                        ++wrong;
                    std::vector<SqlRow> rows;
                    observer.run(QStringLiteral("SELECT id FROM entries WHERE writer = ?"), {writer}, &rows);
                    if (rows.size() != 1)
                        ++unseen;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
        QCOMPARE(unseen.load(), 0);   // answered only once on disk
        QCOMPARE(countOf(*db, QStringLiteral("w%")), qint64(kThreads * kWrites));
        qInfo("%d writes in %lld commit groups", kThreads * kWrites, db->commitGroups());
    }

    void aThrowingWorkLeavesTheRestOfItsGroup()
    {
        auto db = freshDatabase("throwing.db");
        constexpr int kGood = 6;
        const long long groupsBefore = db->commitGroups();
        std::atomic<bool> gathered{false};
        std::thread holder = holdWriterUntilQueued(*db, kGood + 1, gathered);
        std::atomic<int> succeeded{0};
        std::atomic<bool> thrown{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < kGood; ++i) {
            threads.emplace_back([&, i] {
                db->write([&](Transaction &tx) {
                    tx.exec(QStringLiteral("INSERT INTO entries (writer) VALUES (?)"), {QStringLiteral("good-%1").arg(i)});
                });
                ++succeeded;
            });
        }
        threads.emplace_back([&] {
            try {
                db->write([](Transaction &tx) {
                    tx.exec(QStringLiteral("INSERT INTO entries (writer) VALUES ('bad')"));
                    throw std::runtime_error("refused midway");
                });
            } catch (const std::runtime_error &error) {
                thrown = QByteArray(error.what()) == "refused midway";
            }
        });
        holder.join();
        for (std::thread &thread : threads)
            thread.join();
        QVERIFY(gathered);
        QCOMPARE(db->commitGroups() - groupsBefore, 2LL);   // the holder's group, then all the others together
        QCOMPARE(succeeded.load(), kGood);
        QVERIFY(thrown);
        QCOMPARE(countOf(*db, QStringLiteral("good-%")), qint64(kGood));
        QCOMPARE(countOf(*db, QStringLiteral("bad")), 0);
    }

    void aFailedCommitFailsTheWholeGroup()
    {
        auto db = freshDatabase("failing.db");
        constexpr int kGood = 5;
        std::atomic<bool> gathered{false};
        std::thread holder = holdWriterUntilQueued(*db, kGood + 1, gathered);
        std::atomic<int> failed{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kGood; ++i) {
            threads.emplace_back([&, i] {
                try {
                    db->write([&](Transaction &tx) {
                        tx.exec(QStringLiteral("INSERT INTO entries (writer) VALUES (?)"),
                                {QStringLiteral("doomed-%1").arg(i)});
                    });
                } catch (const StorageError &) {
                    ++failed;
                }
            });
        }
        threads.emplace_back([&] {
            try {
                // The deferred foreign key is checked only by COMMIT.
                db->write([](Transaction &tx) {
                    tx.exec(QStringLiteral("INSERT INTO entries (writer, parent_id) VALUES ('orphan', 42)"));
                });
            } catch (const StorageError &) {
                ++failed;
            }
        });
        holder.join();
        for (std::thread &thread : threads)
            thread.join();
        QVERIFY(gathered);
        QCOMPARE(failed.load(), kGood + 1);
        QCOMPARE(countOf(*db, QStringLiteral("doomed-%")), 0);
        QCOMPARE(countOf(*db, QStringLiteral("orphan")), 0);
        // The writer goes on with the next group.
        db->write([](Transaction &tx) { tx.exec(QStringLiteral("INSERT INTO entries (writer) VALUES ('after')")); });
        QCOMPARE(countOf(*db, QStringLiteral("after")), 1);
    }

    // The writer's COMMIT leaves the copying of WAL frames into the database
    // file to the checkpoint thread: the file grows only once the mark is
    // passed and that thread ran, and every committed row is there after.
    void checkpointsRunOffTheWriter_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<bool>("copied");
        QTest::newRow("past the mark: the thread copies") << 20 << true;
        QTest::newRow("below the mark: the commits copy nothing") << 1'000'000 << false;
    }
    void checkpointsRunOffTheWriter()
    {
        QFETCH(int, mark);
        QFETCH(bool, copied);
        const QString file = m_folder.filePath(QStringLiteral("checkpoints-%1.db").arg(mark));
        {
            SqliteConnection setup(file);
            setup.command("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
            setup.command("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        const qint64 before = QFileInfo(file).size();
        SqliteCheckpointer checkpointer(file, mark);
        SqliteConnection writer(file);
        checkpointer.watch(writer);
        const QString body(2000, u'x');
        for (int i = 0; i < 200; ++i) {
            Transaction tx(writer, SqlDialect::Sqlite);
            tx.exec(QStringLiteral("INSERT INTO notes (body) VALUES (?)"), {body});
            tx.commit();
        }
        if (copied) {
            QTRY_VERIFY_WITH_TIMEOUT(checkpointer.checkpoints() > 0, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > before + 100 * 2000, 20000);
        } else {
            QCOMPARE(checkpointer.checkpoints(), 0);
            QCOMPARE(QFileInfo(file).size(), before);
        }
        SqliteConnection reader(file);
        std::vector<SqlRow> rows;
        reader.run(QStringLiteral("SELECT COUNT(*) FROM notes"), {}, &rows);
        QCOMPARE(rows.at(0).whole(0), qint64(200));
    }

    // With a flush of its own, a group's callers are answered only once the
    // flush ran, and a read that could see the group (it is committed
    // already) waits for that flush too; the writer meanwhile goes on.
    void nobodyIsAnsweredBeforeTheFlush()
    {
        const QString file = m_folder.filePath(QStringLiteral("flushed.db"));
        {
            SqliteConnection setup(file);
            setup.command("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
        }
        std::mutex mutex;
        std::condition_variable released;
        bool mayFlush = false;
        std::atomic<int> flushes{0};
        FlushGate gate;
        const int owner = 0;
        GroupWriter writer(std::make_unique<SqliteConnection>(file), &owner, [&] {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return mayFlush; });
            ++flushes;
        }, &gate);

        std::atomic<bool> written{false};
        std::thread caller([&] {
            writer.run([](Transaction &tx) { tx.exec(QStringLiteral("INSERT INTO notes (body) VALUES ('first')")); });
            written = true;
        });
        QTRY_COMPARE_WITH_TIMEOUT(writer.groupsCommitted(), 1LL, 20000);
        // Committed and visible to another connection, yet not answered.
        SqliteConnection reader(file);
        std::vector<SqlRow> rows;
        reader.run(QStringLiteral("SELECT COUNT(*) FROM notes"), {}, &rows);
        QCOMPARE(rows.at(0).whole(0), qint64(1));
        std::atomic<bool> readPassed{false};
        std::thread read([&] {
            gate.awaitEarlierWrites();
            readPassed = true;
        });
        // The writer is free for the next group while the first waits.
        std::atomic<bool> secondWritten{false};
        std::thread second([&] {
            writer.run([](Transaction &tx) { tx.exec(QStringLiteral("INSERT INTO notes (body) VALUES ('second')")); });
            secondWritten = true;
        });
        QTRY_COMPARE_WITH_TIMEOUT(writer.groupsCommitted(), 2LL, 20000);
        // A work that changes nothing (a replay reads what an earlier group
        // stored) is not answered before that group is on disk either.
        std::atomic<qint64> seenByReadOnly{-1};
        std::thread readOnly([&] {
            qint64 seen = 0;
            writer.run([&seen](Transaction &tx) { seen = tx.one(QStringLiteral("SELECT COUNT(*) FROM notes"))->whole(0); });
            seenByReadOnly = seen;
        });
        QTRY_COMPARE_WITH_TIMEOUT(writer.groupsCommitted(), 3LL, 20000);
        QTest::qWait(50);
        QVERIFY(!written);
        QVERIFY(!secondWritten);
        QVERIFY(!readPassed);
        QCOMPARE(seenByReadOnly.load(), qint64(-1));
        QCOMPARE(flushes.load(), 0);
        {
            std::lock_guard lock(mutex);
            mayFlush = true;
        }
        released.notify_all();
        caller.join();
        second.join();
        read.join();
        readOnly.join();
        QVERIFY(written && secondWritten && readPassed);
        QCOMPARE(seenByReadOnly.load(), qint64(2));
        QVERIFY(flushes.load() >= 1);
    }
};

QTEST_GUILESS_MAIN(GroupCommitTest)
#include "group_commit_test.moc"
