/*
 * Checks how single values become CSV fields and how a whole file is put together. Every field is
 * quoted, and one that a spreadsheet could take for a formula gets an apostrophe in front. The
 * file starts with the UTF-8 byte-order mark, ends each line with CRLF, and is passed through
 * decodeCsv to show that the reader understands the writer.
 */
#include "core/csv/csv_codec.h"
#include "core/csv/csv_writer.h"

#include <QTest>

class CsvWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAreQuotedAndMadeSafe_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << QStringLiteral("Ana Muianga") << QStringLiteral("\"Ana Muianga\"");
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
        QTest::newRow("quotes") << QStringLiteral("Loja \"Boa Sorte\"") << QStringLiteral("\"Loja \"\"Boa Sorte\"\"\"");
        QTest::newRow("comma and newline") << QStringLiteral("a,b\nc") << QStringLiteral("\"a,b\nc\"");
        // Both rules apply here: the apostrophe goes inside the enclosing quotes, and the quotes
        // of the value are doubled.
        QTest::newRow("formula") << QStringLiteral("=HYPERLINK(\"http://x\")")
                                 << QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\"");
        // A leading plus is guarded even in a phone number, so such a value reads back with the
        // apostrophe.
        QTest::newRow("plus") << QStringLiteral("+258 84 000 0000") << QStringLiteral("\"'+258 84 000 0000\"");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("\"'@SUM(A1)\"");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("\"'\t=1\"");
        QTest::newRow("minus formula") << QStringLiteral("-A1+1") << QStringLiteral("\"'-A1+1\"");
        QTest::newRow("lone minus") << QStringLiteral("-") << QStringLiteral("\"'-\"");
        // A minus that begins a plain number, here with a dot for thousands and a comma for
        // decimals, is left alone so that amounts remain numbers. The two rows above show a minus
        // that is guarded.
        QTest::newRow("negative number") << QStringLiteral("-1.234,56") << QStringLiteral("\"-1.234,56\"");
        QTest::newRow("inner equals") << QStringLiteral("a=b") << QStringLiteral("\"a=b\"");
    }
    void fieldsAreQuotedAndMadeSafe()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QCOMPARE(csv::csvField(value), field);
    }

    void aFileHasTheMarkCrlfAndReadsBack()
    {
        const QByteArray file = csv::csvFile({QStringLiteral("Código"), QStringLiteral("Cliente")},
                                             {{QStringLiteral("CRE-1"), QStringLiteral("João \"Zé\", Lda")}});
        QVERIFY(file.startsWith("\xEF\xBB\xBF\"C"));
        QVERIFY(file.endsWith("\r\n"));
        // One CRLF after the header and one after the single record, so the last line is ended
        // too.
        QCOMPARE(file.count("\r\n"), 2);
        const QList<QStringList> rows = decodeCsv(QString::fromUtf8(file));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1], (QStringList{QStringLiteral("CRE-1"), QStringLiteral("João \"Zé\", Lda")}));
    }
};

QTEST_GUILESS_MAIN(CsvWriterTest)
#include "csv_writer_test.moc"
