/*
 * Tests the rules for a write that arrives with an idempotency key, as plain functions without a
 * store or server. decideKeyedWrite takes the record found under the key, if there is one, and the
 * fingerprint of the new request, and says whether to run, replay or refuse. isStalePending judges
 * the age of a pending record against a time passed in, and isValidIdempotencyKey limits what may
 * serve as a key.
 */
#include "server/api/operation_store.h"

#include <QtTest>

using namespace server;

// Needed for QTest to carry these types in its data columns and for QFETCH to read them back.
Q_DECLARE_METATYPE(std::optional<OperationState>)
Q_DECLARE_METATYPE(KeyedWriteDecision)

class KeyedWriteTest : public QObject
{
    Q_OBJECT

private slots:
    void decides_data()
    {
        // An empty optional stands for a key that has no record; the fingerprint column is then
        // left unused.
        QTest::addColumn<std::optional<OperationState>>("stored");
        QTest::addColumn<QString>("storedFingerprint");
        QTest::addColumn<KeyedWriteDecision>("decision");
        const QString same = QStringLiteral("POST /v1/x aa");
        QTest::newRow("unknown key runs") << std::optional<OperationState>() << QString() << KeyedWriteDecision::Execute;
        QTest::newRow("confirmed replays") << std::optional(OperationState::Confirmed) << same << KeyedWriteDecision::Replay;
        QTest::newRow("failed replays") << std::optional(OperationState::Failed) << same << KeyedWriteDecision::Replay;
        QTest::newRow("pending is still running") << std::optional(OperationState::Pending) << same
                                                  << KeyedWriteDecision::StillRunning;
        QTest::newRow("another request under the key") << std::optional(OperationState::Confirmed)
                                                        << QStringLiteral("POST /v1/x bb")
                                                        << KeyedWriteDecision::OtherRequest;
        // The fingerprint is weighed before the pending state: a different request must not be
        // told to wait for an outcome that is not its own.
        QTest::newRow("pending of another request") << std::optional(OperationState::Pending)
                                                    << QStringLiteral("POST /v1/x bb")
                                                    << KeyedWriteDecision::OtherRequest;
        // A tombstone was stored without knowing the write.
        QTest::newRow("cancelled refuses") << std::optional(OperationState::Cancelled) << QString()
                                           << KeyedWriteDecision::Cancelled;
    }
    void decides()
    {
        QFETCH(std::optional<OperationState>, stored);
        QFETCH(QString, storedFingerprint);
        QFETCH(KeyedWriteDecision, decision);
        std::optional<OperationRecord> record;
        if (stored) {
            record.emplace();
            record->state = *stored;
            record->fingerprint = storedFingerprint;
        }
        // The incoming fingerprint is the same for every row, so a stored text ending in bb is
        // another request.
        QCOMPARE(decideKeyedWrite(record, QStringLiteral("POST /v1/x aa")), decision);
    }

    void pendingRecordsGoStale()
    {
        const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(9, 15), Qt::UTC);
        OperationRecord record;
        record.state = OperationState::Pending;
        // The limit itself still counts as fresh. A record exactly kStalePendingSeconds old stays,
        // and one second more makes it stale.
        record.createdAt = now.addSecs(-kStalePendingSeconds);
        QVERIFY(!isStalePending(record, now));
        record.createdAt = now.addSecs(-kStalePendingSeconds - 1);
        QVERIFY(isStalePending(record, now));
        // The record keeps its stale age and changes only its state, so the state alone decides
        // here.
        record.state = OperationState::Confirmed;
        QVERIFY(!isStalePending(record, now));   // outcomes are kept for good
    }

    void validKeys_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("uuid") << QByteArray("6f1f9c1e-8d2b-4c43-9a51-0f6a2b1c3d4e") << true;
        QTest::newRow("one character") << QByteArray("k") << true;
        // This row and the next mark the upper bound: 200 bytes are accepted, 201 are not.
        QTest::newRow("200 characters") << QByteArray(200, 'k') << true;
        QTest::newRow("201 characters") << QByteArray(201, 'k') << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blank inside") << QByteArray("a b") << false;
        QTest::newRow("control character") << QByteArray("a\tb") << false;
        // The letter ç lies outside ASCII, so its encoded bytes are refused although the key is
        // short and has no blank.
        QTest::newRow("not ASCII") << QByteArray("chave-ç") << false;
    }
    void validKeys()
    {
        QFETCH(QByteArray, key);
        QFETCH(bool, valid);
        QCOMPARE(isValidIdempotencyKey(key.toStdString()), valid);
    }
};

QTEST_GUILESS_MAIN(KeyedWriteTest)
#include "keyed_write_test.moc"
