/*
 * Checks that listInMemory searches, orders and pages a fixed set of three JSON rows, with
 * parseListQuery turning the raw query texts into the query it takes.
 */
#include "server/api/memory_list.h"

#include <QtTest>

using namespace server;

class MemoryListTest : public QObject
{
    Q_OBJECT

private:
    static std::vector<Json> branches()
    {
        return {Json::parse(R"({"id": "SED", "code": "SED", "name": "Sede", "status": "Activa"})"),
                Json::parse(R"({"id": "BEI", "code": "BEI", "name": "Beira", "status": "Activa"})"),
                Json::parse(R"({"id": "NAM", "code": "NAM", "name": "Nampula Conceição", "status": "Inactiva"})")};
    }
    static QStringList codes(const Json &answer)
    {
        QStringList list;
        for (const Json &row : answer["data"])
            list << QString::fromStdString(row["code"].get<std::string>());
        return list;
    }
    static const MemoryListSpec &spec()
    {
        static const MemoryListSpec spec{{QStringLiteral("code"), QStringLiteral("name")},
                                         {{QStringLiteral("name"), QStringLiteral("name")}},
                                         QString()};
        return spec;
    }

private slots:
    void pagesSearchesAndOrders()
    {
        // With no ordering given the rows keep their input order, which is neither code order nor
        // name order.
        Json answer = listInMemory(branches(), spec(), parseListQuery({}, {}, {}, {}, {}));
        QCOMPARE(answer["total"], Json(3));
        QCOMPARE(codes(answer), (QStringList{QStringLiteral("SED"), QStringLiteral("BEI"), QStringLiteral("NAM")}));

        // "CONCEICAO" has to find "Nampula Conceição": the search ignores case and accents alike.
        answer = listInMemory(branches(), spec(), parseListQuery({}, {}, std::string("CONCEICAO"), {}, {}));
        QCOMPARE(codes(answer), QStringList{QStringLiteral("NAM")});
        answer = listInMemory(branches(), spec(), parseListQuery({}, {}, std::string("bei"), {}, {}));
        QCOMPARE(codes(answer), QStringList{QStringLiteral("BEI")});

        // By name the rows are Beira, Nampula Conceição, Sede. One row taken at position 1,
        // counted from zero, is NAM, while the total still counts all 3 rows found before the cut.
        answer = listInMemory(branches(), spec(), parseListQuery(std::string("1"), std::string("1"), {},
                                                                 std::string("name"), std::string("asc")));
        QCOMPARE(answer["total"], Json(3));
        QCOMPARE(codes(answer), QStringList{QStringLiteral("NAM")});
        // A position past the last row gives an empty page, not an error, and the total stays
        // complete.
        answer = listInMemory(branches(), spec(), parseListQuery({}, std::string("7"), {}, {}, {}));
        QCOMPARE(answer["data"].size(), std::size_t(0));
        QCOMPARE(answer["total"], Json(3));
    }
};

QTEST_GUILESS_MAIN(MemoryListTest)
#include "memory_list_test.moc"
