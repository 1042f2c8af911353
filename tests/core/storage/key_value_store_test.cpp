/*
 * Runs one set of behaviour tests against both the in-memory and the SQLite store. Each _data slot
 * emits rows whose "kind" column is "memory" or "sqlite"; the matching test passes that text to
 * makeStore() and then works only through the KeyValueStore interface. Each row gets a new store,
 * so no test sees keys left by another. An expectation added here therefore has to hold for both
 * implementations.
 */
#include "core/storage/memory_key_value_store.h"
#include "core/storage/sqlite_key_value_store.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(std::optional<QString>)

// What every KeyValueStore promises its callers, checked against each one.
class KeyValueStoreTest : public QObject
{
    Q_OBJECT

private:
    // Holds the SQLite files of the whole run and deletes them when the test object is destroyed.
    QTemporaryDir m_folder;
    // Raised before each use, so the files are store-1.sqlite, store-2.sqlite and so on, and no
    // two rows share a file.
    int m_files = 0;

    // Gives the caller an empty store of its own. Any kind other than "sqlite" yields the memory
    // store, so a misspelt kind in a row would silently test memory twice.
    std::unique_ptr<KeyValueStore> makeStore(const QString &kind)
    {
        if (kind == QLatin1String("sqlite"))
            return std::make_unique<SqliteKeyValueStore>(
                m_folder.filePath(QStringLiteral("store-%1.sqlite").arg(++m_files)));
        return std::make_unique<MemoryKeyValueStore>();
    }

    // Adds the memory and the sqlite row for tests whose only column is "kind". That column must
    // have been added first, and a test with more columns has to write its rows itself.
    static void addStoreRows(const char *name)
    {
        // The tag text is a temporary that lasts until the end of this statement, which is enough
        // because newRow() keeps its own copy.
        QTest::newRow(qPrintable(QStringLiteral("memory: ") + QLatin1String(name))) << QStringLiteral("memory");
        QTest::newRow(qPrintable(QStringLiteral("sqlite: ") + QLatin1String(name))) << QStringLiteral("sqlite");
    }

private slots:
    // Runs before the other tests; when it fails, QtTest skips them, so no store is tried in a
    // folder that does not exist.
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void storesAndReadsBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each case becomes two rows, one per store. The values aim at what a text column or a
        // hand-built statement could spoil: quotes, a backslash, CR LF, surrogate pairs and 200000
        // characters.
        const QList<std::tuple<const char *, QString, QString>> cases = {
            {"plain", QStringLiteral("appearance.cache.v1"), QStringLiteral("{\"theme\":\"Claro\"}")},
            {"empty value", QStringLiteral("empty"), QStringLiteral("")},
            {"accents and symbols", QStringLiteral("definições"), QStringLiteral("Acção — 1.234,56 MT ✓")},
            {"text beyond U+FFFF", QStringLiteral("emoji"), QStringLiteral("\U0001F600 ok")},
            {"quotes in key and value are data", QStringLiteral("k'; DROP TABLE key_values; --"),
             QStringLiteral("v\"'\\")},
            {"line breaks kept", QStringLiteral("multi"), QStringLiteral("a\nb\r\nc")},
            {"large value", QStringLiteral("large"), QString(200000, QLatin1Char('x'))},
        };
        for (const auto &[name, key, value] : cases) {
            QTest::newRow(qPrintable(QStringLiteral("memory: ") + QLatin1String(name)))
                << QStringLiteral("memory") << key << value;
            QTest::newRow(qPrintable(QStringLiteral("sqlite: ") + QLatin1String(name)))
                << QStringLiteral("sqlite") << key << value;
        }
    }
    void storesAndReadsBack()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const auto store = makeStore(kind);
        // A key that was never written reads as no value, which must stay distinct from the stored
        // empty text of the "empty value" row.
        QCOMPARE(store->get(key), std::optional<QString>());
        store->put(key, value);
        const std::optional<QString> read = store->get(key);
        QVERIFY(read.has_value());
        QCOMPARE(*read, value);
        // The empty prefix lists every key, so this shows that the key itself came back unchanged
        // and that nothing else was stored, also for the key with quotes in it.
        QCOMPARE(store->keysWithPrefix(QString()), QStringList{key});
    }

    void putReplacesTheValue_data()
    {
        QTest::addColumn<QString>("kind");
        addStoreRows("replace");
    }
    void putReplacesTheValue()
    {
        QFETCH(QString, kind);
        const auto store = makeStore(kind);
        store->put(QStringLiteral("a"), QStringLiteral("first"));
        store->put(QStringLiteral("a"), QStringLiteral("second"));
        QCOMPARE(store->get(QStringLiteral("a")), std::optional<QString>(QStringLiteral("second")));
        // Checks that the second put() did not leave a second entry behind, which get() alone
        // would not reveal.
        QCOMPARE(store->keysWithPrefix(QString()).size(), 1);
    }

    void nullTextIsStoredAsEmpty_data()
    {
        QTest::addColumn<QString>("kind");
        addStoreRows("null text");
    }
    void nullTextIsStoredAsEmpty()
    {
        QFETCH(QString, kind);
        const auto store = makeStore(kind);
        store->put(QStringLiteral("a"), QString());
        const auto read = store->get(QStringLiteral("a"));
        // A null QString must not turn into "no value" on the way through the store: the key
        // exists and its text is empty.
        QVERIFY(read.has_value());
        QVERIFY(read->isEmpty());
    }

    void removeDropsOnlyThatKey_data()
    {
        QTest::addColumn<QString>("kind");
        addStoreRows("remove");
    }
    void removeDropsOnlyThatKey()
    {
        QFETCH(QString, kind);
        const auto store = makeStore(kind);
        store->put(QStringLiteral("a"), QStringLiteral("1"));
        // "ab" begins with "a", so a removal that worked by prefix would take it along.
        store->put(QStringLiteral("ab"), QStringLiteral("2"));
        store->remove(QStringLiteral("a"));
        QCOMPARE(store->get(QStringLiteral("a")), std::optional<QString>());
        QCOMPARE(store->get(QStringLiteral("ab")), std::optional<QString>(QStringLiteral("2")));
        // A key that is not there is no failure.
        store->remove(QStringLiteral("missing"));
        store->remove(QStringLiteral("a"));
        QCOMPARE(store->keysWithPrefix(QString()), QStringList{QStringLiteral("ab")});
    }

    void keysWithPrefixIsLiteral_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("keys");
        // The expected lists are in key order by code unit, which puts '%' before 'x', capitals
        // before small letters and '.' before '_'. Several rows would differ if the prefix were
        // used as an SQL LIKE pattern: "a_" would also match "a.b" and "axb", and "100%" would
        // also match "100x". No key contains a backslash, so the last row finds nothing, whereas
        // an escape reading would find "a_b" and "a_b.c".
        const QList<std::tuple<const char *, QString, QStringList>> cases = {
            {"everything for the empty prefix", QString(),
             {QStringLiteral("100%"), QStringLiteral("100%25"), QStringLiteral("100x"), QStringLiteral("A.b"),
              QStringLiteral("a.b"), QStringLiteral("a_b"), QStringLiteral("a_b.c"), QStringLiteral("axb"),
              QStringLiteral("orbalend.v3.s.pending.u1"), QStringLiteral("orbalend.v3.s.pending.u2"),
              QStringLiteral("orbalend.v3.t.pending.u1")}},
            {"underscore is no wildcard", QStringLiteral("a_"), {QStringLiteral("a_b"), QStringLiteral("a_b.c")}},
            {"percent is no wildcard", QStringLiteral("100%"), {QStringLiteral("100%"), QStringLiteral("100%25")}},
            {"dot is no wildcard", QStringLiteral("a.b"), {QStringLiteral("a.b")}},
            {"case counts", QStringLiteral("A"), {QStringLiteral("A.b")}},
            {"scoped pending writes", QStringLiteral("orbalend.v3.s.pending."),
             {QStringLiteral("orbalend.v3.s.pending.u1"), QStringLiteral("orbalend.v3.s.pending.u2")}},
            {"whole key is its own prefix", QStringLiteral("a_b.c"), {QStringLiteral("a_b.c")}},
            {"nothing matches", QStringLiteral("zz"), {}},
            {"backslash is no escape", QStringLiteral("a\\_"), {}},
        };
        for (const auto &[name, prefix, keys] : cases) {
            QTest::newRow(qPrintable(QStringLiteral("memory: ") + QLatin1String(name)))
                << QStringLiteral("memory") << prefix << keys;
            QTest::newRow(qPrintable(QStringLiteral("sqlite: ") + QLatin1String(name)))
                << QStringLiteral("sqlite") << prefix << keys;
        }
    }
    void keysWithPrefixIsLiteral()
    {
        QFETCH(QString, kind);
        QFETCH(QString, prefix);
        QFETCH(QStringList, keys);
        const auto store = makeStore(kind);
        // Put in an order that is not the key order.
        for (const char *key : {"orbalend.v3.t.pending.u1", "axb", "a_b.c", "100x", "a.b", "orbalend.v3.s.pending.u2",
                                "A.b", "100%25", "a_b", "orbalend.v3.s.pending.u1", "100%"})
            store->put(QString::fromLatin1(key), QStringLiteral("v"));
        // Compares the whole list, so order and absence of duplicates are checked along with
        // membership.
        QCOMPARE(store->keysWithPrefix(prefix), keys);
    }

    void keyOrderIsTheSameInEveryStore_data()
    {
        QTest::addColumn<QString>("kind");
        addStoreRows("order beyond U+FFFF");
    }
    void keyOrderIsTheSameInEveryStore()
    {
        // UTF-8 byte order puts U+FF01 before U+1F600; our texts sort the
        // other way. Both stores must answer in our order.
        QFETCH(QString, kind);
        const auto store = makeStore(kind);
        // In UTF-16 this character is the pair D83D DE00, and D83D is less than FF01, so "high"
        // sorts before "low" by code unit. In UTF-8 the first bytes are F0 and EF, which gives the
        // reverse.
        const QString high = QStringLiteral("k\U0001F600");
        const QString low = QStringLiteral("k\uFF01");
        store->put(low, QStringLiteral("1"));
        store->put(high, QStringLiteral("2"));
        QStringList expected{low, high};
        // QString's own comparison defines the order expected of both stores; here it moves "high"
        // to the front.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(store->keysWithPrefix(QStringLiteral("k")), expected);
    }
};

QTEST_GUILESS_MAIN(KeyValueStoreTest)
#include "key_value_store_test.moc"
