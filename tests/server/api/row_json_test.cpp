/*
 * Holds the hand-written JSON text to the byte to what the Json library dumps for the same values.
 * The string and integer writers are compared on single values first. Whole rows then go two ways,
 * through toJson() and dump() and through appendArray() or appendObject(), and both texts must
 * agree. The row tests share one key mapping from shape() and one column layout from columns(),
 * which row() fills. The expected side uses the library's replace handler, so broken UTF-8 has a
 * defined answer too.
 */
#include "server/api/json_text.h"
#include "server/api/row_json.h"

#include <QtTest>

#include <limits>

using namespace server;

Q_DECLARE_METATYPE(std::string)

namespace {

SqlValue textValue(const QByteArray &bytes)
{
    SqlValue value;
    value.kind = SqlValue::Kind::Text;
    value.bytes = bytes;
    return value;
}

SqlValue wholeValue(qint64 number)
{
    SqlValue value;
    value.kind = SqlValue::Kind::Integer;
    value.integer = number;
    return value;
}

// Relies on a default-constructed SqlValue standing for SQL NULL; the is_null() checks on email
// and notify below would fail otherwise.
SqlValue nullValue()
{
    return SqlValue();
}

const RowJson &shape()
{
    using Kind = RowFieldKind;
    // The last two entries are edge cases: a column that columns() does not have, and a key with a
    // quote in it that must itself be escaped. The id column is read twice, under two keys.
    static const RowJson rowJson({
        {"id", u"id"_qs},
        {"name", u"trading_name"_qs, Kind::TextOrElse, u"legal_name"_qs},
        {"legal_name", u"legal_name"_qs},
        {"email", u"email"_qs, Kind::OptionalText},
        {"notify", u"notify"_qs, Kind::OptionalFlag},
        {"active", u"active"_qs, Kind::Flag},
        {"version", u"version"_qs, Kind::Whole},
        {"missing column", u"absent"_qs},
        {"quote\" key", u"id"_qs},
    });
    return rowJson;
}

// The columns in another order than the keys, and in PostgreSQL's lower case.
std::shared_ptr<const SqlColumns> columns()
{
    // Static, so the rows built here all point at one column list.
    static const auto shared = std::make_shared<const SqlColumns>(std::vector<QString>{
        u"version"_qs, u"ID"_qs, u"legal_name"_qs, u"trading_name"_qs, u"email"_qs, u"notify"_qs, u"active"_qs});
    return shared;
}

// The values must stay in the order of columns(): number fills version, text fills ID and
// trading_name, second fills legal_name and email, flag fills notify and active. An empty text
// therefore leaves the trading name empty while legal_name still holds second.
SqlRow row(SqlValue text, SqlValue second, SqlValue flag, SqlValue number)
{
    return SqlRow(columns(), {number, text, second, text, second, flag, flag});
}

} // namespace

class RowJsonTest : public QObject
{
    Q_OBJECT

private slots:
    void stringsAreWrittenAsTheLibraryDumpsThem_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("accents") << QByteArray("Conceição Macuácua, Óleos & Cª");
        QTest::newRow("quotes and backslashes") << QByteArray("a \"b\" \\c\\ d'e /f");
        // Built in a loop because a QByteArray made from a literal would end at the NUL byte. It
        // holds 0x00 to 0x1f and then 0x7f.
        QTest::newRow("every control character") << [] {
            QByteArray all;
            for (int c = 0; c < 0x20; ++c)
                all.append(char(c));
            return all.append('\x7f');
        }();
        // The last three bytes are U+2028, the line separator, which JSON allows unescaped in a
        // string.
        QTest::newRow("emoji and CJK") << QByteArray("😀 中文 \xe2\x80\xa8");
        // The literal is split because a hex escape takes in every hex digit that follows, and a,
        // b and c are hex digits.
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf" "abc");
        QTest::newRow("lone continuation byte") << QByteArray("a\x80" "z");
        QTest::newRow("truncated sequence") << QByteArray("ab\xc3");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf");
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80" "x");
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
        QTest::newRow("long ASCII run, then a broken byte") << QByteArray("Avenida Julius Nyerere 1234\xff" "end");
        QTest::newRow("Latin-1 byte") << QByteArray("Jo\xe3" "o");
    }
    void stringsAreWrittenAsTheLibraryDumpsThem()
    {
        QFETCH(QByteArray, text);
        const std::string bytes = text.toStdString();
        std::string written;
        appendJsonString(written, bytes);
        // With the default handler dump() throws on invalid UTF-8; replace writes U+FFFD instead,
        // so the broken rows can be compared as well.
        QCOMPARE(written, Json(bytes).dump(-1, ' ', false, Json::error_handler_t::replace));
    }

    void integersAreWrittenAsTheLibraryDumpsThem()
    {
        // The minimum has no positive counterpart in qint64, so a writer that simply negates the
        // number would overflow on it.
        for (const qint64 number : {qint64(0), qint64(-1), qint64(42), std::numeric_limits<qint64>::max(),
                                    std::numeric_limits<qint64>::min()}) {
            std::string written;
            appendJsonInteger(written, number);
            QCOMPARE(written, Json(number).dump());
        }
    }

    void validatesUtf8()
    {
        QVERIFY(isValidUtf8("plain"));
        // The last four bytes are U+10FFFF, the highest code point; f4 90 80 80 would be the first
        // one beyond it.
        QVERIFY(isValidUtf8("ção 😀 \xf4\x8f\xbf\xbf"));
        QVERIFY(!isValidUtf8("\xe0\x80\x80"));    // overlong
        QVERIFY(!isValidUtf8("\xf8\x88\x80\x80"));    // five-byte lead
        QVERIFY(!isValidUtf8("\xe2\x82"));    // cut short
        // Exactly sixteen bytes. The next line adds a lone lead byte at index 16, so an error
        // right behind a full block of ASCII must still be found.
        QVERIFY(isValidUtf8("sixteen ascii by"));
        QVERIFY(!isValidUtf8("sixteen ascii by\xc3"));
    }

    // The list page's text and the records' Json give the same bytes, for
    // texts the database may hand back (a broken one included: Qt's
    // replacement, as on the Json path).
    void listTextMatchesTheRecordsDump_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("accents") << QByteArray("Empresa Ção Lda") << QByteArray("Loja «Zé»");
        QTest::newRow("quotes, tabs and newlines") << QByteArray("a\"b\tc\nd\\") << QByteArray("\x01\x1f");
        QTest::newRow("empty trading name falls back") << QByteArray("Só legal") << QByteArray("");
        QTest::newRow("invalid UTF-8") << QByteArray("Jo\xe3" "o \xed\xa0\x80") << QByteArray("\xc3");
        QTest::newRow("only a byte order mark") << QByteArray("\xef\xbb\xbf") << QByteArray("x");
        QTest::newRow("leading byte order mark") << QByteArray("\xef\xbb\xbf" "abc") << QByteArray("\xef\xbb\xbf");
    }
    void listTextMatchesTheRecordsDump()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, second);
        // Besides plain values, the rows mix the kinds: the second has a NULL flag and version,
        // the third has "t" as a flag, and the fourth has an integer in text columns, "0" as a
        // flag and "12" as a version.
        const std::vector<SqlRow> rows{
            row(textValue(text), textValue(second), wholeValue(1), wholeValue(std::numeric_limits<qint64>::max())),
            row(textValue(second), textValue(text), nullValue(), nullValue()),
            row(textValue(text), nullValue(), textValue("t"), wholeValue(-7)),
            row(wholeValue(123), textValue(second), textValue("0"), textValue("12")),
        };
        Json records = Json::array();
        for (const SqlRow &each : rows)
            records.push_back(shape().toJson(each));
        std::string written;
        shape().appendArray(written, rows);
        QCOMPARE(written, records.dump(-1, ' ', false, Json::error_handler_t::replace));
        // One record alone (a created record's answer) reads the same.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Starts with a character already in the text, to show that appendObject() adds to its
            // target and does not clear it.
            std::string one = "x";
            shape().appendObject(one, rows[i]);
            QCOMPARE(one, "x" + records[i].dump(-1, ' ', false, Json::error_handler_t::replace));
        }
        QCOMPARE(records.size(), std::size_t(4));
        QVERIFY(records[2]["email"].is_null());
        QVERIFY(records[1]["notify"].is_null());
    }

    void anEmptyPageIsAnEmptyArray()
    {
        std::string written = "x";
        shape().appendArray(written, {});
        QCOMPARE(written, std::string("x[]"));
    }
};

QTEST_GUILESS_MAIN(RowJsonTest)
#include "row_json_test.moc"
