/*
 * Runs the pending-writes panel against a harness server to check what happens to a write whose
 * answer never arrived. Each test registers an institution, arms a fault that loses the answer to
 * one client creation, and hands the resulting pending list to the view. It then clicks retry or
 * cancel and waits for the host to record a reload. Counting clients by name on the server shows
 * whether the write ran exactly once.
 */
#include "features/workspace/presentation/pending/member_client.h"
#include "features/workspace/presentation/pending/pending_writes_view.h"

#include "server/resources/clients/client_test_rig.h"
#include "support/await.h"
#include "support/server_pool.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace testing_support;
using panels_testing::MemberClient;

namespace {

// The document number is "1101", eight random digits and "B", so 12345678 gives "110112345678B".
// The lower bound of 10000000 keeps the digit count fixed without padding.
Json clientBody(const QString &name)
{
    const QByteArray document = "1101" + QByteArray::number(QRandomGenerator::global()->bounded(10000000, 99999999)) + 'B';
    return client_tests::clientBody(name.toUtf8().constData(), document.constData());
}

// The answer of the next POST "/clients" is lost after the server ran it.
void dropNextClientAnswer(ServerHarness &server)
{
    Json fault = Json::object();
    fault["kind"] = "drop";
    fault["method"] = "POST";
    fault["path"] = "/v1/clients";
    QCOMPARE(server.programFault(fault).status, 200);
}

// Returns -1 when the lookup fails, so an error can't pass for a count of zero. The name is
// percent-encoded because it holds spaces and accents: "Zulmira Macuácua" goes out as
// "Zulmira%20Macu%C3%A1cua".
qint64 clientsNamed(ServerHarness &server, const QString &token, const QString &name)
{
    const JsonReply reply = server.api("GET", u"/clients?limit=50&offset=0&q="_qs + QString::fromLatin1(QUrl::toPercentEncoding(name)), token);
    return reply.status == 200 ? reply.body["total"].get<qint64>() : -1;
}

// The view is never shown here, so plain isVisible() would be false for its buttons; isVisibleTo()
// asks whether a button would appear if the view did. Gives null when none qualifies.
QPushButton *firstButton(QWidget &view, const QString &name)
{
    for (QPushButton *button : view.findChildren<QPushButton *>(name)) {
        if (button->isVisibleTo(&view))
            return button;
    }
    return nullptr;
}

} // namespace

class PendingServerTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers;

    // A member of a new institution with its client stack; the write whose
    // answer was lost is listed among its unconfirmed writes.
    static QList<PendingWrite> lostWrite(ServerHarness &server, MemberClient &client, const QString &name)
    {
        // The fault must be armed before the write, or the answer would come back normally.
        dropNextClientAnswer(server);
        const auto written = await(client.repository.write(u"POST"_qs, u"/clients"_qs, clientBody(name)));
        // A status of 0 is taken as "no answer received". This only warns; the caller's check on
        // the size of the list decides the test.
        if (written.ok() || written.apiStatus() != 0)
            qWarning("the write was not left open: %s", qPrintable(written.errorText()));
        return QCoro::waitFor(client.repository.pending());
    }

private slots:
    void aLostAnswerIsSettledByRetry_data() { addServerBackendRows(); }
    void aLostAnswerIsSettledByRetry()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        QVERIFY(!institution.accessToken.isEmpty());
        MemberClient client(server, institution.userId, institution.accessToken);
        const QString name = u"Zulmira Macuácua"_qs;

        const QList<PendingWrite> pending = lostWrite(server, client, name);
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.first().path, u"/clients"_qs);
        // The server ran it: the client exists once, though nobody heard the answer.
        QCOMPARE(clientsNamed(server, institution.accessToken, name), qint64(1));

        // The new busy value is stored on the host before sync(), so anything sync() reads through
        // busy() is current.
        PendingWritesView view(client.host, [&](bool busy) {
            client.host.setBusy(busy);
            view.sync();
        });
        view.setPending(pending);
        QPushButton *retry = firstButton(view, u"pendingRetryButton"_qs);
        QVERIFY(retry);
        retry->click();
        // The click returns before the server exchange ends, so this keeps the event loop running
        // for up to 15 seconds. The feedback must already be recorded when the reload is counted.
        QTRY_COMPARE_WITH_TIMEOUT(client.host.loads, 1, 15000);
        QCOMPARE(client.host.feedbacks.size(), 1);
        QCOMPARE(client.host.feedbacks[0].title, u"Resultado confirmado"_qs);
        QVERIFY(client.host.feedbacks[0].success);
        QVERIFY(QCoro::waitFor(client.repository.pending()).isEmpty());
        // Settled by its key: never run a second time.
        QCOMPARE(clientsNamed(server, institution.accessToken, name), qint64(1));
    }

    void aCancelOfAnExecutedWriteReportsItDone_data() { addServerBackendRows(); }
    void aCancelOfAnExecutedWriteReportsItDone()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        MemberClient client(server, institution.userId, institution.accessToken);
        const QString name = u"Ernesto Chambal"_qs;
        const QList<PendingWrite> pending = lostWrite(server, client, name);
        QCOMPARE(pending.size(), 1);

        PendingWritesView view(client.host, [&](bool busy) {
            client.host.setBusy(busy);
            view.sync();
        });
        view.setPending(pending);
        // The dialog's answer is scripted before the click, since the click is what leads to the
        // confirmation.
        client.host.dialogService.expect(u"confirmDialog"_qs, {dialog_steps::click(u"confirmAcceptButton"_qs)});
        firstButton(view, u"pendingCancelButton"_qs)->click();
        QTRY_COMPARE_WITH_TIMEOUT(client.host.loads, 1, 15000);
        QCOMPARE(client.host.feedbacks.size(), 1);
        QCOMPARE(client.host.feedbacks[0].title, u"Operação cancelada"_qs);
        QCOMPARE(client.host.feedbacks[0].message, u"A operação já foi concluída. Consulte os dados actualizados."_qs);
        QVERIFY(QCoro::waitFor(client.repository.pending()).isEmpty());
        // Cancelling came too late to undo anything: the client is still there, once.
        QCOMPARE(clientsNamed(server, institution.accessToken, name), qint64(1));
    }
};

// Supplies the QApplication that the widgets need.
QTEST_MAIN(PendingServerTest)
#include "pending_server_test.moc"
