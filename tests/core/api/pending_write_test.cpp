/*
 * Checks the stored JSON form of a write that awaits confirmation: its exact text, that it reads
 * back equal, how createdAt is filled in, and which records are refused. The round trip starts
 * from sample(), while the reading tests feed hand-written records to fromJson() with kNow as the
 * fallback time.
 */
#include "core/api/pending_write.h"
#include "core/domain/errors.h"

#include <QTest>

class PendingWriteTest : public QObject
{
    Q_OBJECT

private slots:
    void jsonFormKeepsItsKeyOrder();
    void readsBackWhatItWrote();
    void createdAtReading_data();
    void createdAtReading();
    void unreadableRecords_data();
    void unreadableRecords();
};

namespace {

// The 250 ms make the fraction visible: the timestamp must read 09:00:00.250Z.
const QDateTime kNow(QDate(2026, 12, 1), QTime(9, 0, 0, 250), Qt::UTC);

PendingWrite sample()
{
    PendingWrite write;
    write.key = QStringLiteral("8c5e2a64-0a3c-4c0e-9d0f-3b7c8e1f2a4d");
    write.userId = QStringLiteral("user-1");
    write.method = QStringLiteral("PATCH");
    write.path = QStringLiteral("/clients/7?notify=1");
    write.createdAt = pendingWriteTimestamp(kNow);
    write.body = Json::parse(R"({"name":"Ana","version":3})");
    return write;
}

} // namespace

void PendingWriteTest::jsonFormKeepsItsKeyOrder()
{
    // Comparing the dumped text pins the order of the keys as well as their values.
    QCOMPARE(sample().toJson().dump(),
             std::string(R"({"key":"8c5e2a64-0a3c-4c0e-9d0f-3b7c8e1f2a4d","userId":"user-1","method":"PATCH",)"
                         R"("path":"/clients/7?notify=1","body":{"name":"Ana","version":3},)"
                         R"("createdAt":"2026-12-01T09:00:00.250Z"})"));
}

void PendingWriteTest::readsBackWhatItWrote()
{
    // The fallback time is invalid on purpose: the record has its own createdAt, and using the
    // fallback would break the comparison.
    QCOMPARE(PendingWrite::fromJson(sample().toJson(), QDateTime()), sample());
}

void PendingWriteTest::createdAtReading_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("createdAt");
    // Left without its closing brace so that each row can append a createdAt member, or just the
    // brace.
    const QString base = QStringLiteral(R"({"key":"k","userId":"u","method":"POST","path":"/x","body":{})");
    QTest::newRow("missing reads now") << base + u'}' << QStringLiteral("2026-12-01T09:00:00.250Z");
    QTest::newRow("null reads now") << base + QStringLiteral(R"(,"createdAt":null})") << QStringLiteral("2026-12-01T09:00:00.250Z");
    QTest::newRow("text as it is") << base + QStringLiteral(R"(,"createdAt":"ontem"})") << QStringLiteral("ontem");
    // A number is kept as its digits and not read as a time.
    QTest::newRow("number as its text") << base + QStringLiteral(R"(,"createdAt":1700000000})") << QStringLiteral("1700000000");
}

void PendingWriteTest::createdAtReading()
{
    QFETCH(QString, record);
    QFETCH(QString, createdAt);
    QCOMPARE(PendingWrite::fromJson(Json::parse(record.toStdString()), kNow).createdAt, createdAt);
}

void PendingWriteTest::unreadableRecords_data()
{
    QTest::addColumn<QString>("record");
    QTest::newRow("not an object") << R"(["k"])";
    // This row and those below break one member each and leave the rest readable, so the refusal
    // can be traced to that member.
    QTest::newRow("key not text") << R"({"key":1,"userId":"u","method":"POST","path":"/x","body":{}})";
    QTest::newRow("no user") << R"({"key":"k","method":"POST","path":"/x","body":{}})";
    QTest::newRow("no method") << R"({"key":"k","userId":"u","path":"/x","body":{}})";
    QTest::newRow("no path") << R"({"key":"k","userId":"u","method":"POST","body":{}})";
    QTest::newRow("body not an object") << R"({"key":"k","userId":"u","method":"POST","path":"/x","body":[]})";
}

void PendingWriteTest::unreadableRecords()
{
    QFETCH(QString, record);
    // The records are valid JSON, so the error comes from fromJson() and not from parsing.
    QVERIFY_THROWS_EXCEPTION(FormatError, PendingWrite::fromJson(Json::parse(record.toStdString()), kNow));
}

QTEST_GUILESS_MAIN(PendingWriteTest)
#include "pending_write_test.moc"
