/*
 * Follows list parameters from their raw text to the ORDER BY of a query. parseListQuery turns
 * optional strings into a ListQuery with usable numbers, a trimmed search text and a direction,
 * replacing bad input instead of reporting it. orderClause then takes the sort key from that query
 * and looks it up in the columns of a CollectionSpec, so that text from the request does not reach
 * the SQL.
 */
#include "server/api/collection.h"
#include "server/api/list_query.h"

#include <QtTest>

using namespace server;

class ListQueryTest : public QObject
{
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<int>("expectedLimit");
        QTest::addColumn<int>("expectedOffset");
        QTest::newRow("defaults") << QString() << QString() << 50 << 0;
        QTest::newRow("as asked") << "12" << "24" << 12 << 24;
        // A number that parses but lies outside 1 to 200 moves to the nearest bound: 0 becomes 1,
        // and 5000 in the next row becomes 200.
        QTest::newRow("limit clamped up") << "0" << "0" << 1 << 0;
        QTest::newRow("limit clamped down") << "5000" << "0" << 200 << 0;
        QTest::newRow("negative offset takes the default") << "3" << "-1" << 3 << 0;
        // Text that is no plain integer gives the default instead: "1e2" is not read as 100, nor
        // "12abc" below as 12.
        QTest::newRow("unparsable values take the defaults") << "ten" << "1e2" << 50 << 0;
        QTest::newRow("trailing text is unparsable") << "12abc" << "5 " << 50 << 0;
        // Too large to parse, so the limit is the default 50 and not the upper bound 200. The
        // offset beside it is still read.
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << "3" << 50 << 3;
    }
    void parses()
    {
        QFETCH(QString, limit);
        QFETCH(QString, offset);
        QFETCH(int, expectedLimit);
        QFETCH(int, expectedOffset);
        // A null QString stands for a parameter that was not sent, which differs from one sent
        // empty.
        const auto optional = [](const QString &text) {
            return text.isNull() ? std::optional<std::string>() : std::optional<std::string>(text.toStdString());
        };
        const ListQuery query = parseListQuery(optional(limit), optional(offset), std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(query.limit, expectedLimit);
        QCOMPARE(query.offset, expectedOffset);
    }

    void readsSearchSortAndDirection()
    {
        ListQuery query = parseListQuery({}, {}, std::string("  ana maria "), std::string("name"), std::string("asc"));
        QCOMPARE(query.search, QStringLiteral("ana maria"));
        QVERIFY(query.hasSort);
        QCOMPARE(query.direction, SortDirection::Ascending);
        // A search of blanks trims to nothing, and an empty sort key counts as no sort at all.
        query = parseListQuery({}, {}, std::string("   "), std::string(""), std::string("ASC"));
        QVERIFY(query.search.isEmpty());
        QVERIFY(!query.hasSort);
        QCOMPARE(query.direction, SortDirection::Descending);   // only "asc" ascends
    }

    void ordersOnlyByWhitelistedColumns_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("order");
        // The id closes every order in the direction of the main column, so rows with equal values
        // keep a fixed place from page to page.
        QTest::newRow("no sort: the collection's default") << QString() << QString() << "created_at DESC, id DESC";
        QTest::newRow("mapped") << "amount_cents" << "asc" << "amount ASC, id ASC";
        // Only the column falls back; the direction asked for is kept.
        QTest::newRow("unknown falls back to created_at") << "legal_name" << "asc" << "created_at ASC, id ASC";
        QTest::newRow("injection is just an unknown key") << "created_at; DROP TABLE x" << "desc"
                                                          << "created_at DESC, id DESC";
        QTest::newRow("direction other than asc") << "amount_cents" << "up" << "amount DESC, id DESC";
    }
    void ordersOnlyByWhitelistedColumns()
    {
        QFETCH(QString, sort);
        QFETCH(QString, direction);
        QFETCH(QString, order);
        CollectionSpec spec;
        // Pairs the key a request may use with the column it stands for: amount_cents sorts by
        // amount.
        spec.sortColumns = {{QStringLiteral("created_at"), QStringLiteral("created_at")},
                            {QStringLiteral("amount_cents"), QStringLiteral("amount")}};
        const ListQuery query = parseListQuery({}, {}, {}, sort.isNull() ? std::nullopt : std::optional(sort.toStdString()),
                                               direction.toStdString());
        QCOMPARE(orderClause(spec, query, SqlDialect::Sqlite), order);
    }

    void ordersNamesByTheirFold()
    {
        CollectionSpec spec;
        // The third value asks for sorting by a folded form of the name. The expression depends on
        // the dialect: a function call on SQLite, nested built-ins on PostgreSQL.
        spec.sortColumns = {{QStringLiteral("name"), QStringLiteral("legal_name"), true}};
        const ListQuery query = parseListQuery({}, {}, {}, std::string("name"), std::string("asc"));
        QCOMPARE(orderClause(spec, query, SqlDialect::Sqlite), QStringLiteral("orbalend_fold(legal_name) ASC, id ASC"));
        QVERIFY(orderClause(spec, query, SqlDialect::Postgres).startsWith(QStringLiteral("translate(lower(")));
    }
};

QTEST_GUILESS_MAIN(ListQueryTest)
#include "list_query_test.moc"
