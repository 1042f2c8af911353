/*
 * Reads the demonstration data back in two ways: products and the cash account through the HTTP
 * routes as the manager, the clients straight from the database. Each test runs once for each
 * backend row that addServerBackendRows() adds, on a server fetched from the pool. The product
 * test also writes: it switches one product off and on again, which restores its status but raises
 * its version.
 */
#include "support/server_database.h"
#include "support/server_pool.h"

#include <QRegularExpression>
#include <QtTest>

using namespace testing_support;

// What `orbalend-server init` leaves in the demonstration institution for
// someone trying the application, on both databases: the three products
// (readable and editable through the routes like any other), the cash
// account's opening balance and the clients with their codes.
class DemoCatalogueTest : public QObject
{
    Q_OBJECT

private:
    // Belongs to the test object, so it outlives the single tests and their backend rows.
    ServerPool m_servers;

    // Gives the first item with this code, or a null Json when there is none. Every item must have
    // a code key, because operator[] on a const Json does not add a missing one.
    static Json byCode(const Json &list, const char *code)
    {
        for (const Json &item : list) {
            if (item["code"] == Json(code))
                return item;
        }
        return Json();
    }

private slots:
    void productsAndAccount_data() { addServerBackendRows(); }
    void productsAndAccount()
    {
        FETCH_SERVER(m_servers, server);
        const QString manager = server.signInAs(u"manager"_qs);
        JsonReply reply = server.api("GET", u"/products?limit=100&offset=0"_qs, manager);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["total"], Json(3));

        const Json rapid = byCode(reply.body["data"], "RAPIDO-30");
        QCOMPARE(rapid["term_unit"], Json("days"));
        QCOMPARE(rapid["min_term_days"], Json(7));
        QCOMPARE(rapid["max_term_days"], Json(30));
        // The first tier ends at the minimum term of 7 days and the last at the maximum of 30, so
        // the tiers cover the whole range of terms.
        QCOMPARE(rapid["rate_tiers"], Json::parse(R"([{"upTo": 7, "rateBps": 500}, {"upTo": 15, "rateBps": 1000},
                                                      {"upTo": 30, "rateBps": 1500}])"));
        QCOMPARE(rapid["late_interest_enabled"], Json(true));

        const Json monthly = byCode(reply.body["data"], "NEGOCIO-MENSAL");
        QCOMPARE(monthly["interest_method"], Json("flat"));
        QCOMPARE(monthly["rate_period"], Json("monthly"));
        // Without tiers the product has a single rate, and it sits in annual_rate_bps although the
        // period is monthly.
        QCOMPARE(monthly["rate_tiers"], Json::array());
        QCOMPARE(monthly["annual_rate_bps"], Json(500));

        const Json declining = byCode(reply.body["data"], "PME-DECRESCENTE");
        QCOMPARE(declining["interest_method"], Json("declining_balance"));
        QCOMPARE(declining["rate_period"], Json("annual"));
        QCOMPARE(declining["late_interest_enabled"], Json(false));

        for (const Json &product : reply.body["data"]) {
            QCOMPARE(product["currency"], Json("MZN"));
            QCOMPARE(product["status"], Json("active"));
            QCOMPARE(product["product_type"], Json("individual"));
            QVERIFY(product["min_amount_cents"].get<qint64>() > 0);
            QVERIFY(product["min_amount_cents"].get<qint64>() < product["max_amount_cents"].get<qint64>());
        }

        // The toggle works on them as on any product: switched off and on again.
        const QString path = u"/products/"_qs + QString::fromStdString(declining["id"].get<std::string>());
        // The body names the version being changed. The product starts at 1 and the first change
        // raises it to 2, so the second request must send 2; the order of the two cannot be
        // swapped.
        Json toggle = Json::parse(R"({"status": "inactive", "active": false, "version": 1})");
        reply = server.api("PATCH", path, manager, toggle, ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["active"], Json(false));
        toggle = Json::parse(R"({"status": "active", "active": true, "version": 2})");
        QCOMPARE(server.api("PATCH", path, manager, toggle, ServerHarness::newUuid()).status, 200);

        reply = server.api("GET", u"/payment-accounts"_qs, manager);
        QCOMPARE(reply.status, 200);
        const Json cash = byCode(reply.body["data"], "CX-SED");
        QCOMPARE(cash["opening_balance_cents"], Json(25000000));
        // 25000000 cents are 250,000.00 MZN. The two amounts are equal as long as nothing has
        // moved the balance.
        QCOMPARE(cash["balance_cents"], cash["opening_balance_cents"]);
        QCOMPARE(cash["currency"], Json("MZN"));
    }

    void clients_data() { addServerBackendRows(); }
    void clients()
    {
        FETCH_SERVER(m_servers, server);
        const QString managerEmail = server.demoUser(u"manager"_qs).email;
        // Clients carry only their organization's id, so the manager's membership, found by email,
        // leads to the right institution. The order by code matters, because the loop below
        // derives each expected code from the row's position.
        const std::vector<server::SqlRow> rows = onServerDatabase(server, [&](server::Transaction &tx) {
            return tx.all(u"SELECT c.code, c.name, c.phone, c.document, c.activity, c.gender, c.registration_date, "
                          "c.archived, c.version FROM clients c JOIN memberships m "
                          "ON m.organization_id = c.organization_id WHERE m.email = ? ORDER BY c.code"_qs,
                          {managerEmail});
        });
        QVERIFY2(rows.size() >= 5 && rows.size() <= 8, qPrintable(QString::number(rows.size())));
        const QString year = QString::number(QDate::currentDate().year());
        // The country code, then 8, a digit from 2 to 7 and seven more digits, as in
        // +258841112223.
        const QRegularExpression phone(u"^\\+2588[2-7][0-9]{7}$"_qs);
        const QRegularExpression identityCard(u"^[0-9]{12}[A-Z]$"_qs);
        QStringList phones;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const server::SqlRow &row = rows[i];
            // Row 0 must be CLI-, the year and -000001, row 1 must end in -000002, and so on: the
            // numbering starts at 1 and has no gaps.
            QCOMPARE(row.text(u"code"_qs), u"CLI-"_qs + year + u"-"_qs + QString::number(i + 1).rightJustified(6, u'0'));
            QVERIFY(row.text(u"name"_qs).size() >= 2);
            QVERIFY2(phone.match(row.text(u"phone"_qs)).hasMatch(), qPrintable(row.text(u"phone"_qs)));
            QVERIFY2(identityCard.match(row.text(u"document"_qs)).hasMatch(), qPrintable(row.text(u"document"_qs)));
            QVERIFY(!row.text(u"activity"_qs).isEmpty());
            QVERIFY(QStringList({u"male"_qs, u"female"_qs}).contains(row.text(u"gender"_qs)));
            QCOMPARE(row.flag(u"archived"_qs), false);
            QCOMPARE(row.whole(u"version"_qs), 1);
            phones << row.text(u"phone"_qs);
        }
        phones.removeDuplicates();
        // The sizes agree only if no phone number was dropped as a duplicate.
        QCOMPARE(std::size_t(phones.size()), rows.size());
    }
};

QTEST_GUILESS_MAIN(DemoCatalogueTest)
#include "demo_catalogue_test.moc"
