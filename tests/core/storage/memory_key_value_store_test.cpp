/*
 * Exercises the failure switches, the call counters and the entries() view of MemoryKeyValueStore.
 * failureOf() turns a thrown error into text, so a test can compare the message and then look at
 * what the store still holds.
 */
#include "core/domain/errors.h"
#include "core/storage/memory_key_value_store.h"

#include <QTest>
#include <functional>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Runs the action and returns the text of its exception, or an empty text when nothing was thrown,
// so comparing with a message also proves that something was thrown. Exceptions not derived from
// std::exception pass through.
QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &error) {
        return errorText(error);
    }
    return {};
}

} // namespace

// The switches through which tests of other layers make the store refuse.
class MemoryKeyValueStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void startsWithGivenEntries()
    {
        const MemoryKeyValueStore store({{QStringLiteral("a"), QStringLiteral("1")}});
        QCOMPARE(store.get(QStringLiteral("a")), std::optional<QString>(QStringLiteral("1")));
    }

    void failingWritesStoreNothing()
    {
        MemoryKeyValueStore store;
        store.put(QStringLiteral("kept"), QStringLiteral("old"));
        store.setWritesFail(true);
        // Tried on an existing and on a new key: a refused write must neither replace the old
        // value nor create an entry.
        QCOMPARE(failureOf([&] { store.put(QStringLiteral("kept"), QStringLiteral("new")); }),
                 QStringLiteral("Bad state: Não foi possível guardar os dados locais."));
        QCOMPARE(failureOf([&] { store.put(QStringLiteral("other"), QStringLiteral("new")); }),
                 QStringLiteral("Bad state: Não foi possível guardar os dados locais."));
        QCOMPARE(store.get(QStringLiteral("kept")), std::optional<QString>(QStringLiteral("old")));
        QCOMPARE(store.get(QStringLiteral("other")), std::optional<QString>());
        // Removals still work while only writes fail.
        store.remove(QStringLiteral("kept"));
        QCOMPARE(store.get(QStringLiteral("kept")), std::optional<QString>());
        store.setWritesFail(false);
        store.put(QStringLiteral("other"), QStringLiteral("new"));
        QCOMPARE(store.get(QStringLiteral("other")), std::optional<QString>(QStringLiteral("new")));
        // Refused writes count too: one put before the switch, two while it was on and one after
        // make 4.
        QCOMPARE(store.putCount(), 4);
    }

    void failingRemovalsKeepTheValue()
    {
        MemoryKeyValueStore store;
        store.put(QStringLiteral("kept"), QStringLiteral("old"));
        store.setRemovalsFail(true);
        QCOMPARE(failureOf([&] { store.remove(QStringLiteral("kept")); }),
                 QStringLiteral("Bad state: Não foi possível limpar os dados locais."));
        QCOMPARE(store.get(QStringLiteral("kept")), std::optional<QString>(QStringLiteral("old")));
        // Writes still work while only removals fail.
        store.put(QStringLiteral("kept"), QStringLiteral("new"));
        QCOMPARE(store.entries().value(QStringLiteral("kept")), QStringLiteral("new"));
        store.setRemovalsFail(false);
        store.remove(QStringLiteral("kept"));
        QVERIFY(store.entries().isEmpty());
        // The refused removal and the successful one both count, which makes 2.
        QCOMPARE(store.removeCount(), 2);
    }
};

QTEST_GUILESS_MAIN(MemoryKeyValueStoreTest)
#include "memory_key_value_store_test.moc"
