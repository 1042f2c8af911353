/*
 * Drives record creation, period closing and report saving through a member's client stack to a
 * server from the pool, with only the dialogs and the file choice scripted. Each test registers
 * its own institution, builds a MemberWorkspace from its user id and token, sets the route, queues
 * the dialog answers and then awaits the action. After a write the host reloads its route through
 * the same stack, so the rows checked are those the server gives back. Each test runs once for
 * every backend row.
 */
#include "core/domain/json_reading.h"
#include "features/workspace/presentation/actions/client_actions.h"
#include "features/workspace/presentation/records/close_period_dialog.h"
#include "features/workspace/presentation/records/record_creation.h"
#include "features/workspace/presentation/records/reports_summary.h"

#include "support/await.h"
#include "support/member_stack.h"
#include "support/record_form_steps.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"
#include "support/scripted_workspace_host.h"
#include "support/server_pool.h"

#include <QCalendarWidget>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

namespace {

// The client's stack for one member, and a workspace host over it that
// reloads its route the way the page does.
struct MemberWorkspace
{
    // The host is built over stack and dialogs, and clients over the host, so the order in which
    // these members are declared below must be kept.
    MemberWorkspace(ServerHarness &server, const Institution &institution)
        : stack(server, institution.userId, institution.accessToken), host(stack.repository, dialogs), clients(host)
    {
        // The loader keeps a pointer to this object, so the workspace must stay where it is while
        // the host can still reload. The lambda itself is no coroutine: it hands the pointer to a
        // static one, whose frame holds its own copy across the wait.
        host.setLoader([this] { return loadRoute(this); });
    }

    // The first page of the current route, as the page reads it.
    static QCoro::Task<> loadRoute(MemberWorkspace *self)
    {
        // The route "clients" becomes /clients?limit=50&offset=0. A record beyond the first fifty
        // would not be seen, which is no concern for an institution registered within the test.
        const QString path = QStringLiteral("/") + self->host.route() + QStringLiteral("?limit=50&offset=0");
        const Json answer = co_await self->stack.repository.get(path);
        // Reached only when the read has succeeded; a read that throws leaves the host's earlier
        // rows in place.
        self->host.setRows(readObjects(answer));
    }

    MemberStack stack;
    ScriptedDialogService dialogs;
    ScriptedFileService files;
    ScriptedWorkspaceHost host;
    ClientActions clients;
};

// Taps the client look-up of the form; the picker comes up over it.
void tapClientLookUp(QDialog &dialog)
{
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("clientIdInput"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
}

// Picks the client named `name` in the record picker.
void expectClientPicked(ScriptedDialogService &dialogs, const QString &name)
{
    // The name is captured by value, because the step runs later, when the picker opens, and the
    // caller's text may be gone by then.
    dialogs.expect(QStringLiteral("recordPicker"), {[name](QDialog &dialog) {
                       auto *list = dialog.findChild<QListWidget *>(QStringLiteral("pickerList"));
                       // The picker fills its list after it has opened, so the step waits until
                       // the list is enabled and holds at least one entry.
                       QTRY_VERIFY(list->isEnabled() && list->count() >= 1);
                       for (int row = 0; row < list->count(); ++row) {
                           // An entry may show more than the name, so it is enough that the name
                           // is part of the text.
                           if (list->item(row)->text().contains(name)) {
                               // The signal is sent directly instead of clicking at a position, so
                               // the entry need not be scrolled into view.
                               emit list->itemClicked(list->item(row));
                               return;
                           }
                       }
                       // Reached when no entry matched. It marks the test as failed and leaves the
                       // step with nothing picked.
                       QFAIL("the new client is not offered in the picker");
                   }});
}

// The text must match exactly, including capitals, so callers pass the form in which the server
// returns it.
bool listed(const std::vector<Json> &rows, const char *key, const QString &text)
{
    for (const Json &row : rows) {
        if (readText(row, key) == text)
            return true;
    }
    return false;
}

// The close dialog answered with `month` picked in the date picker.
void answerClosing(ScriptedDialogService &dialogs, QDate month)
{
    // Two dialogs are queued for one closing: the first step opens the date picker over the close
    // dialog, and the second confirms once the picker has gone. Both answers must be there before
    // the action starts.
    dialogs.expect(QStringLiteral("closePeriodDialog"),
                   {steps::click(QStringLiteral("closePeriodMonth")), steps::click(QStringLiteral("closePeriodConfirm"))});
    dialogs.expect(QStringLiteral("datePicker"),
                   {[month](QDialog &dialog) {
                        // Only moves the selection; the month is taken over when the next step
                        // presses the select button. Any day of the month will do.
                        dialog.findChild<QCalendarWidget *>(QStringLiteral("datePickerCalendar"))->setSelectedDate(month);
                    },
                    steps::click(QStringLiteral("datePickerSelect"))});
}

// Gives the failure messages something to read: one "title: message" line for each feedback so
// far, the refused ones included.
QString feedbackText(const ScriptedWorkspaceHost &host)
{
    QStringList lines;
    for (const auto &feedback : host.feedbacks())
        lines << feedback.title + QStringLiteral(": ") + feedback.message;
    return lines.join(u'\n');
}

} // namespace

class RecordsServerTest : public QObject
{
    Q_OBJECT

private slots:
    void everyKindOfClientIsCreatedAndListed_data() { addServerBackendRows(); }
    void everyKindOfClientIsCreatedAndListed()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        // Checked at once, so that a failed registration shows here and not as a refused write
        // further on.
        QVERIFY(!institution.accessToken.isEmpty());
        MemberWorkspace workspace(server, institution);
        ScriptedWorkspaceHost &host = workspace.host;

        // An individual client.
        host.setRoute(QStringLiteral("clients"));
        workspace.dialogs.expect(QStringLiteral("recordForm"),
                                 individualClientForm(QStringLiteral("Ana Mussa"),
                                                      QStringLiteral("ana.mussa@exemplo.co.mz"),
                                                      QStringLiteral("110100123456A")));
        // The kind of record is taken from the host's current route, so setRoute and the queued
        // form both have to come first.
        QVERIFY(await(createRecord(host, workspace.clients)).ok());
        QVERIFY2(workspace.dialogs.failures().isEmpty(), qPrintable(workspace.dialogs.failures().join(u'\n')));
        // Feedback adds up over the whole test, so after the first record there must be exactly
        // one and after the second exactly two.
        QVERIFY2(host.feedbacks().size() == 1 && host.feedbacks().last().success, qPrintable(feedbackText(host)));
        // Typed as "Ana Mussa", the name comes back from the server in capitals.
        QVERIFY(listed(host.rows(), "name", QStringLiteral("ANA MUSSA")));

        // A business.
        host.setRoute(QStringLiteral("businesses"));
        std::vector<ScriptedDialogService::Step> business = typing({
            {QStringLiteral("legalName"), QStringLiteral("Machamba Verde, Lda.")},
            {QStringLiteral("tradingName"), QStringLiteral("Machamba Verde")},
            {QStringLiteral("registrationNumber"), QStringLiteral("100234567")},
            {QStringLiteral("taxNumber"), QStringLiteral("400123456")},
            {QStringLiteral("phone"), QStringLiteral("821234567")},
            {QStringLiteral("address"), QStringLiteral("Av. Julius Nyerere, 120")},
            {QStringLiteral("activity"), QStringLiteral("Agricultura")},
            {QStringLiteral("representative"), QStringLiteral("Rui Tembe")},
            {QStringLiteral("politicallyExposed"), QStringLiteral("não")},
        });
        // Submitting goes last, when every field has been filled in.
        business.push_back(steps::click(QStringLiteral("recordFormSubmit")));
        workspace.dialogs.expect(QStringLiteral("recordForm"), business);
        QVERIFY(await(createRecord(host, workspace.clients)).ok());
        QVERIFY2(host.feedbacks().size() == 2 && host.feedbacks().last().success, qPrintable(feedbackText(host)));
        // The form's input is called legalName, whereas the row from the server has legal_name.
        QVERIFY(listed(host.rows(), "legal_name", QStringLiteral("MACHAMBA VERDE, LDA.")));

        // A co-signer and a guarantor of the client just created.
        const QList<QPair<QString, QString>> kinds{{QStringLiteral("co-signers"), QStringLiteral("Joana Mussa")},
                                                   {QStringLiteral("client-guarantors"), QStringLiteral("Carlos Mussa")}};
        // Both kinds use the same form steps; only the route and the name change. They depend on
        // the client created above, since the picker would have nobody to offer otherwise.
        for (const auto &[route, name] : kinds) {
            host.setRoute(route);
            std::vector<ScriptedDialogService::Step> person = typing({
                {QStringLiteral("name"), name},
                {QStringLiteral("document"), QStringLiteral("110100654321B")},
                {QStringLiteral("phone"), QStringLiteral("861234567")},
                {QStringLiteral("birthDate"), QStringLiteral("1990-07-01")},
                {QStringLiteral("relationship"), QStringLiteral("Irmão")},
            });
            person.push_back(steps::choose(QStringLiteral("genderInput"), QStringLiteral("male")));
            // The look-up goes to the front, so the client is picked before the other fields are
            // typed.
            person.insert(person.begin(), tapClientLookUp);
            person.push_back(steps::click(QStringLiteral("recordFormSubmit")));
            workspace.dialogs.expect(QStringLiteral("recordForm"), person);
            // Queued before the record is created, because the picker comes up while the form is
            // still working through its steps.
            expectClientPicked(workspace.dialogs, QStringLiteral("ANA MUSSA"));
            QVERIFY(await(createRecord(host, workspace.clients)).ok());
            QVERIFY2(workspace.dialogs.failures().isEmpty(), qPrintable(workspace.dialogs.failures().join(u'\n')));
            QVERIFY2(host.feedbacks().last().success, qPrintable(feedbackText(host)));
            QVERIFY2(listed(host.rows(), "name", name.toUpper()), qPrintable(route));
            // Shows that the choice in the picker reached the server: the new row names its
            // client.
            QVERIFY(listed(host.rows(), "client_name", QStringLiteral("ANA MUSSA")));
        }
        // One write for each record: the individual, the business, the co-signer and the
        // guarantor. Look-ups and reloads must not count as writes.
        QCOMPARE(host.writes().size(), 4);
    }

    void aPeriodIsClosed_data() { addServerBackendRows(); }
    void aPeriodIsClosed()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        // Asked directly of the server, past the client stack, so that a missing route skips the
        // test instead of showing up as a failed action.
        if (server.api("GET", QStringLiteral("/accounting-periods?limit=1&offset=0"), institution.accessToken).status
            == 404)
            QSKIP("this server build offers no accounting periods yet");
        MemberWorkspace workspace(server, institution);
        workspace.host.setRoute(QStringLiteral("accounting-periods"));
        // Only a month that has ended may be closed: the one before this.
        const QDate today = QDate::currentDate();
        // The day before the first of this month: on 18 March 2026 that is 28 February 2026, and
        // in January it falls in December of the year before.
        const QDate lastMonth = QDate(today.year(), today.month(), 1).addDays(-1);
        answerClosing(workspace.dialogs, lastMonth);
        // The same day is passed to both closings, so a midnight between them does not change the
        // month the dialog starts from.
        QVERIFY(await(closeAccountingPeriod(workspace.host, today)).ok());
        QVERIFY2(workspace.dialogs.failures().isEmpty(), qPrintable(workspace.dialogs.failures().join(u'\n')));
        QVERIFY2(workspace.host.feedbacks().size() == 1 && workspace.host.feedbacks().first().success,
                 qPrintable(feedbackText(workspace.host)));
        // The reload after the closing has its own list of failures, which the feedback would not
        // show.
        QVERIFY2(workspace.host.loadFailures().isEmpty(), qPrintable(workspace.host.loadFailures().join(u'\n')));
        QCOMPARE(workspace.host.rows().size(), size_t(1));
        // The month is padded to two digits, so February 2026 is looked for as "2026-02".
        const QString period =
            QStringLiteral("%1-%2").arg(lastMonth.year()).arg(lastMonth.month(), 2, 10, QLatin1Char('0'));
        // The whole row is searched as text, so the test does not depend on the name of the field
        // that holds the period.
        QVERIFY2(workspace.host.rows().front().dump().find(period.toStdString()) != std::string::npos,
                 workspace.host.rows().front().dump().c_str());

        // The same month again is refused, in the server's words, and nothing changes.
        answerClosing(workspace.dialogs, lastMonth);
        // The action still ends well, because the refusal is caught and shown as feedback; only
        // success and the message tell the two closings apart.
        QVERIFY(await(closeAccountingPeriod(workspace.host, today)).ok());
        QCOMPARE(workspace.host.feedbacks().size(), 2);
        QVERIFY(!workspace.host.feedbacks().last().success);
        QCOMPARE(workspace.host.feedbacks().last().title, QStringLiteral("Operação não confirmada"));
        QCOMPARE(workspace.host.feedbacks().last().message, QStringLiteral("Este período já está encerrado."));
        // Still one row: the refused closing has not added a second period.
        QCOMPARE(workspace.host.rows().size(), size_t(1));
    }

    void thePortfolioReportIsSaved_data() { addServerBackendRows(); }
    void thePortfolioReportIsSaved()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        MemberWorkspace workspace(server, institution);
        workspace.host.setRoute(QStringLiteral("reports"));
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("carteira.csv"));
        // The answer to the save dialog is queued first; it stands for a user who picks this path.
        workspace.files.answerSave(target);
        QVERIFY(await(saveReport(workspace.host, workspace.files, QStringLiteral("/reports/portfolio.csv"),
                                 QStringLiteral("estado_carteira.csv")))
                    .ok());
        QVERIFY2(workspace.host.feedbacks().size() == 1 && workspace.host.feedbacks().first().success,
                 qPrintable(feedbackText(workspace.host)));
        // The message names the path that was chosen, not the file name that was suggested.
        QCOMPARE(workspace.host.feedbacks().first().message, QStringLiteral("Relatório guardado em ") + target);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        const JsonReply direct = server.api("GET", QStringLiteral("/reports/portfolio.csv"), institution.accessToken);
        QCOMPARE(direct.status, 200);
        // Compared byte for byte with a direct download, so the client must store the report
        // without converting its text or line ends.
        QCOMPARE(bytes, direct.raw);
        // Makes sure that the two equal answers are a real report and not both empty.
        QVERIFY(bytes.contains("Clientes"));
    }

private:
    // One pool serves all the tests, and every run registers an institution, so the hourly limit
    // on registrations is set far above what they use.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
};

QTEST_MAIN(RecordsServerTest)
#include "records_server_test.moc"
