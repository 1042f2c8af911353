/*
 * Checks workspace search end to end against a real server, repeated for each row that
 * addServerBackendRows() supplies. Each test registers fresh institutions, seeds clients with
 * CreditSeed and reads them back through the repository of a MemberClient, so what is found
 * depends on whose token was used. The first test goes on from the bare search to the dialog and
 * then to the client list, following one client id all the way.
 */
#include "features/search/application/workspace_search.h"
#include "features/search/presentation/search_dialog.h"
#include "features/workspace/presentation/pending/member_client.h"

#include "server/resources/requests/credit_seed.h"
#include "support/await.h"
#include "support/server_pool.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing_support;
using panels_testing::MemberClient;

namespace {

QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

QList<SearchArea> areas()
{
    const IconGlyph icon = fluentRegular(0xF5A9);
    return {{icon, u"clients"_qs, u"Clientes"_qs}, {icon, u"requests"_qs, u"Pedidos de crédito"_qs}};
}

// Rows are found by object name, and hidden ones are dropped. Visibility is judged relative to the
// dialog, once the events already posted have been delivered.
QList<QPushButton *> rowsOf(QWidget &dialog)
{
    QCoreApplication::sendPostedEvents();
    QList<QPushButton *> rows;
    for (QPushButton *row : dialog.findChildren<QPushButton *>(u"searchRow"_qs)) {
        if (row->isVisibleTo(&dialog))
            rows << row;
    }
    return rows;
}

} // namespace

class SearchServerTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers;

private slots:
    void aClientIsFoundWithoutItsAccents_data() { addServerBackendRows(); }
    void aClientIsFoundWithoutItsAccents()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        QVERIFY(!institution.accessToken.isEmpty());
        CreditSeed seed(server);
        const QString clientId = seed.client(institution.accessToken, u"Conceição Mabjaia"_qs);
        QVERIFY(!clientId.isEmpty());
        // A second client gives the count below its meaning: a search that ignored the text would
        // return two.
        seed.client(institution.accessToken, u"Rui Langa"_qs);

        MemberClient client(server, institution.userId, institution.accessToken);
        // Typed without accents and with a blank, sent form-encoded.
        const auto found = await(WorkspaceSearch(client.repository).find(u"conceicao mab"_qs, u"clients"_qs));
        QVERIFY2(found.ok(), qPrintable(found.errorText()));
        QCOMPARE(found.value->size(), std::size_t(1));
        QCOMPARE(textOf((*found.value)[0]["id"]), clientId);
        QVERIFY(textOf((*found.value)[0]["title"]).contains(u"Conceição Mabjaia"_qs));

        // The dialog shows it and opens its route with its id for the list's search box.
        WorkspaceSearchDialog dialog(areas(), client.repository, nullptr, std::chrono::milliseconds(10));
        dialog.show();
        // The scope comes before the text, because text typed under the areas scope only filters
        // the area titles.
        dialog.setScope(u"clients"_qs);
        dialog.findChild<QLineEdit *>(u"searchTextEdit"_qs)->setText(u"CONCEICAO"_qs);
        // Typing sets loading at once, so this waits through both the 10 ms debounce and the
        // server's reply.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.loading(), 15000);
        QVERIFY(!dialog.error());
        QCOMPARE(rowsOf(dialog).size(), 1);
        rowsOf(dialog).first()->click();
        QVERIFY(dialog.answer());
        QCOMPARE(dialog.answer()->path, u"clients"_qs);
        // The query is the id of the clicked row, not the text that was typed.
        QCOMPARE(dialog.answer()->query, clientId);

        // The list read with that id as its search finds the one client.
        const JsonReply list = server.api("GET", u"/clients?limit=50&offset=0&q="_qs + clientId, institution.accessToken);
        QCOMPARE(list.status, 200);
        QCOMPARE(list.body["total"], Json(1));
    }

    void anotherInstitutionsClientsStayHidden_data() { addServerBackendRows(); }
    void anotherInstitutionsClientsStayHidden()
    {
        FETCH_SERVER(m_servers, server);
        const Institution first = server.registerInstitution(u"Primeira"_qs);
        const Institution second = server.registerInstitution(u"Segunda"_qs);
        CreditSeed seed(server);
        // The seed must succeed, or the empty result at the end would prove nothing.
        QVERIFY(!seed.client(first.accessToken, u"Óscar Nhantumbo"_qs).isEmpty());
        // The search runs as the second institution, while the client belongs to the first.
        MemberClient client(server, second.userId, second.accessToken);
        const auto found = await(WorkspaceSearch(client.repository).find(u"oscar"_qs, u"clients"_qs));
        QVERIFY2(found.ok(), qPrintable(found.errorText()));
        QVERIFY(found.value->empty());
    }
};

QTEST_MAIN(SearchServerTest)
#include "search_server_test.moc"
