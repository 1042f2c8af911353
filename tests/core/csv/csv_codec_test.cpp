/*
 * Checks decodeCsv from both sides: text that must decode to given rows, and malformed quoting
 * that must throw a FormatError with a given sentence. Rows are compared as lists of fields, so a
 * row's length counts as well as its content. Three line ends are accepted, quoted fields may
 * contain them, and rows without any visible text disappear. The comma is the separator, and apart
 * from one leading byte-order mark the decoder leaves the characters of a field as they are.
 */
#include "core/csv/csv_codec.h"
#include "core/domain/errors.h"

#include <QTest>

using Rows = QList<QStringList>;

class CsvCodecTest : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");
        // No text means no rows, not one row with an empty field.
        QTest::newRow("empty text") << QString() << Rows{};
        QTest::newRow("two empty CRLF lines") << QStringLiteral("\r\n\r\n") << Rows{};
        QTest::newRow("two fields") << QStringLiteral("a,b") << Rows{{QStringLiteral("a"), QStringLiteral("b")}};
        // The comma opens one more field, which stays empty; the line feed then ends the row
        // without adding another.
        QTest::newRow("trailing comma and line feed")
            << QStringLiteral("a,\n") << Rows{{QStringLiteral("a"), QString()}};
        QTest::newRow("line end adds no row")
            << QStringLiteral("a\nb\n") << Rows{{QStringLiteral("a")}, {QStringLiteral("b")}};
        QTest::newRow("CRLF, CR and LF all end lines")
            << QStringLiteral("a\r\nb\rc\nd")
            << Rows{{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}, {QStringLiteral("d")}};
        // LF followed by CR is not a pair like CRLF. The LF ends the row of a, the CR ends an
        // empty line, and that line is dropped.
        QTest::newRow("LF CR is two line ends")
            << QStringLiteral("a\n\rb") << Rows{{QStringLiteral("a")}, {QStringLiteral("b")}};
        // Inside quotes the comma and line feed are data and a doubled quote stands for one, so
        // the whole text is a single field: x, comma, line feed, quote, y.
        QTest::newRow("quoted comma, line feed and doubled quote")
            << QStringLiteral("\"x,\n\"\"y\"") << Rows{{QStringLiteral("x,\n\"y")}};
        // A line end inside quotes is kept exactly as written and not reduced to a single line
        // feed.
        QTest::newRow("quoted CRLF kept")
            << QStringLiteral("\"a\r\nb\",c") << Rows{{QStringLiteral("a\r\nb"), QStringLiteral("c")}};
        QTest::newRow("fields are not trimmed")
            << QStringLiteral(" a , b ") << Rows{{QStringLiteral(" a "), QStringLiteral(" b ")}};
        QTest::newRow("quoted blanks kept beside other fields")
            << QStringLiteral("\"  \",x") << Rows{{QStringLiteral("  "), QStringLiteral("x")}};
        // An empty quoted field is a field like any other, and the x beside it keeps the row.
        QTest::newRow("empty quoted field")
            << QStringLiteral("\"\",x") << Rows{{QString(), QStringLiteral("x")}};
        // Of the four quotes the outer two enclose the field and the inner two give one quote.
        QTest::newRow("only a doubled quote inside quotes")
            << QStringLiteral("\"\"\"\"") << Rows{{QStringLiteral("\"")}};
        QTest::newRow("quoted field at the very end")
            << QStringLiteral("a,\"b\"") << Rows{{QStringLiteral("a"), QStringLiteral("b")}};
        QTest::newRow("blank lines dropped")
            << QStringLiteral("a\n\n   \nb") << Rows{{QStringLiteral("a")}, {QStringLiteral("b")}};
        // The middle line splits into three fields, two of one blank and one empty. None has
        // visible text, so the row goes although it has separators.
        QTest::newRow("line of commas and blanks dropped")
            << QStringLiteral("h1,h2\n , ,\n1,2")
            << Rows{{QStringLiteral("h1"), QStringLiteral("h2")}, {QStringLiteral("1"), QStringLiteral("2")}};
        // Quoting does not save a blank row: what counts is the decoded content, here a space and
        // a tab. A single visible field would keep the row, blanks included.
        QTest::newRow("row of quoted whitespace dropped")
            << QStringLiteral("\" \",\"\t\"\nx") << Rows{{QStringLiteral("x")}};
        // Rows are not padded to the header's length, so callers must check the size before they
        // index.
        QTest::newRow("rows of different lengths")
            << QStringLiteral("a,b,c\nd")
            << Rows{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {QStringLiteral("d")}};
        QTest::newRow("byte-order mark dropped from the first header")
            << QStringLiteral("\uFEFFnome,email\nAna,a@x.mz")
            << Rows{{QStringLiteral("nome"), QStringLiteral("email")}, {QStringLiteral("Ana"), QStringLiteral("a@x.mz")}};
        // The second mark is ordinary data and stays in the field.
        QTest::newRow("only one byte-order mark dropped")
            << QStringLiteral("\uFEFF\uFEFFa") << Rows{{QStringLiteral("\uFEFFa")}};
        QTest::newRow("byte-order mark elsewhere kept")
            << QStringLiteral("a,\uFEFFb") << Rows{{QStringLiteral("a"), QStringLiteral("\uFEFFb")}};
        // This character takes two UTF-16 units in a QString, and the pair must come through
        // unbroken.
        QTest::newRow("accents and text beyond U+FFFF")
            << QStringLiteral("Acção,\U0001F600") << Rows{{QStringLiteral("Acção"), QStringLiteral("\U0001F600")}};
        QTest::newRow("semicolons are data") << QStringLiteral("a;b") << Rows{{QStringLiteral("a;b")}};
    }
    void decodes()
    {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        QCOMPARE(decodeCsv(text), rows);
    }

    void refusesMalformedQuoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("Aspas inválidas no CSV.");
        const QString unclosed = QStringLiteral("Campo CSV com aspas não encerradas.");
        // Right after a closing quote a comma, a line end or the end of the text may follow; even
        // a blank is refused.
        QTest::newRow("blank after the closing quote") << QStringLiteral("\"a\" ,b") << invalid;
        QTest::newRow("text after the closing quote") << QStringLiteral("\"a\"b") << invalid;
        QTest::newRow("quote inside an unquoted field") << QStringLiteral("ab\"c\",d") << invalid;
        // A quote opens a field only as its very first character, so the leading blank makes this
        // an unquoted field with a stray quote.
        QTest::newRow("quote after a leading blank") << QStringLiteral(" \"a\"") << invalid;
        // Each doubled quote reads as one quote inside the field: the content runs a, quote, b,
        // quote, and the text ends with the field still open.
        QTest::newRow("second quoted part") << QStringLiteral("\"a\"\"b\"\"") << unclosed;
        // One bad row fails the whole text; the good row before it is not returned.
        QTest::newRow("malformed row after good ones") << QStringLiteral("a,b\nc,d\"\n") << invalid;
        QTest::newRow("quoted field left open") << QStringLiteral("a,\"b") << unclosed;
        QTest::newRow("open quote swallows the line ends") << QStringLiteral("\"a\nb\n") << unclosed;
        QTest::newRow("a lone quote") << QStringLiteral("\"") << unclosed;
    }
    void refusesMalformedQuoting()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            decodeCsv(text);
            QFAIL("malformed quoting was accepted");
        } catch (const FormatError &error) {
            QCOMPARE(error.message(), message);
            // message() is the bare sentence, while text() puts the name of the error's kind in
            // front of it.
            QCOMPARE(error.text(), QStringLiteral("FormatException: ") + message);
        }
    }
};

QTEST_GUILESS_MAIN(CsvCodecTest)
#include "csv_codec_test.moc"
