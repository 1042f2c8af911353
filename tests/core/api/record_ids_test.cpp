/*
 * Pins which texts count as record ids, and that requiring one fails on the spot with the caller's
 * message.
 */
#include "core/api/record_ids.h"
#include "core/domain/errors.h"

#include <QTest>

class RecordIdsTest : public QObject
{
    Q_OBJECT

private slots:
    void recognisesIds_data();
    void recognisesIds();
    void requireFailsLocallyWithStatusZero();
};

void RecordIdsTest::recognisesIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isId");
    QTest::newRow("version 4") << "8c5e2a64-0a3c-4c0e-9d0f-3b7c8e1f2a4d" << true;
    QTest::newRow("upper case") << "8C5E2A64-0A3C-4C0E-9D0F-3B7C8E1F2A4D" << true;
    // The version digit is 1 and the variant digit 0: the shape is checked, not the UUID's
    // version.
    QTest::newRow("any version") << "8c5e2a64-0a3c-1c0e-0d0f-3b7c8e1f2a4d" << true;
    QTest::newRow("blank around") << " 8c5e2a64-0a3c-4c0e-9d0f-3b7c8e1f2a4d" << false;
    // A pattern ending in $ would accept this, as $ also matches before a final line feed.
    QTest::newRow("trailing line feed") << "8c5e2a64-0a3c-4c0e-9d0f-3b7c8e1f2a4d\n" << false;
    QTest::newRow("without dashes") << "8c5e2a640a3c4c0e9d0f3b7c8e1f2a4d" << false;
    QTest::newRow("path trick") << "../users/8c5e2a64-0a3c-4c0e-9d0f-3b7c8e1f2a4d" << false;
    QTest::newRow("record code") << "CT-0001" << false;
    QTest::newRow("empty") << "" << false;
}

void RecordIdsTest::recognisesIds()
{
    QFETCH(QString, text);
    QFETCH(bool, isId);
    QCOMPARE(isRecordId(text), isId);
}

void RecordIdsTest::requireFailsLocallyWithStatusZero()
{
    // Stands outside the try block, so a valid id that throws fails the test.
    requireRecordId(QStringLiteral("8c5e2a64-0a3c-4c0e-9d0f-3b7c8e1f2a4d"), QStringLiteral("x"));
    try {
        requireRecordId(QStringLiteral("CT-0001"), QStringLiteral("Seleccione o registo novamente."));
        QFAIL("no failure");
    } catch (const ApiFailure &failure) {
        QCOMPARE(failure.message(), QStringLiteral("Seleccione o registo novamente."));
        // Status 0 stands for a failure without a server answer.
        QCOMPARE(failure.status(), 0);
    }
}

QTEST_GUILESS_MAIN(RecordIdsTest)
#include "record_ids_test.moc"
