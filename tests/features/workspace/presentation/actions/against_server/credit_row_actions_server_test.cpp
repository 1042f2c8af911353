/*
 * Runs the credit row actions of the client against a real server harness, repeated over the
 * server backends. A test sets up a request or loan through the server's API, reads the row
 * through a member's own client stack, scripts the dialogs and runs the menu entry. It then checks
 * two things: the feedback the member saw, and the stored records, read back through the API and
 * not from the client's list. Dialog scripts must be queued before the action starts, because the
 * action opens its dialogs while the test waits for it.
 */
#include "core/domain/json_reading.h"
#include "features/workspace/presentation/actions/client_actions.h"
#include "features/workspace/presentation/actions/credit_actions.h"
#include "features/workspace/presentation/records/record_creation.h"
#include "features/workspace/presentation/records/row_action_runner.h"
#include "features/workspace/presentation/records/row_actions.h"

#include "server/ledger/ledger_fixture.h"
#include "server/storage/utc_time.h"
#include "support/await.h"
#include "support/member_stack.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_workspace_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QUuid>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

namespace {

// One member's workspace: the client's own stack, a page host that reloads
// its route as the page does, and the page's credit actions.
struct MemberWorkspace
{
    MemberWorkspace(ServerHarness &server, const Member &member)
        : stack(server, member.userId, member.token), host(stack.repository, dialogs), credit(host), clients(host)
    {
        // The loader keeps a pointer to this workspace, so the object must stay at its address for
        // as long as the host may load.
        host.setLoader([this] { return loadRoute(this); });
    }

    // The coroutine is static and takes the workspace as a parameter because parameters are copied
    // into the coroutine frame. The pointer therefore survives suspension without depending on the
    // lambda that started it.
    static QCoro::Task<> loadRoute(MemberWorkspace *self)
    {
        // For the route "loans" this reads "/loans?limit=50&offset=0". A record beyond the first
        // 50 is not loaded, and row() then reports it as absent.
        const QString path = QStringLiteral("/") + self->host.route() + QStringLiteral("?limit=50&offset=0");
        const Json answer = co_await self->stack.repository.get(path);
        self->host.setRows(readObjects(answer));
    }

    // The row of `id` on `route`, as the page lists it.
    Json row(const QString &route, const QString &id)
    {
        // The route is set before the load because loadRoute builds its path from it. A failed
        // load and an unknown id both give a null Json, so a caller cannot tell them apart.
        host.setRoute(route);
        if (!await(host.load()).ok())
            return Json();
        for (const Json &candidate : host.rows()) {
            if (readText(candidate, "id") == id)
                return candidate;
        }
        return Json();
    }

    // Runs a menu entry of the row, as the page's row menu does.
    void run(const QString &action, const Json &row)
    {
        // QVERIFY and QCOMPARE return from run() only. A failure here is recorded, but the calling
        // test goes on with its next line.
        QVERIFY(await(runRowAction(host, credit, RowActionHooks{}, action, row)).ok());
        QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
        QCOMPARE(dialogs.pending(), 0);
    }

    // Calling last() on an empty list is not allowed, so with no feedback this gives a default
    // one, and the title comparison in the test fails instead of crashing.
    ScriptedWorkspaceHost::Feedback lastFeedback() const
    {
        return host.feedbacks().isEmpty() ? ScriptedWorkspaceHost::Feedback{} : host.feedbacks().last();
    }

    // Declaration order matters: the host is built from the repository inside stack and from
    // dialogs, and both action objects are built from the host. Members are constructed from top
    // to bottom and destroyed in reverse, so the host must stay below the first two and above the
    // last two.
    MemberStack stack;
    ScriptedDialogService dialogs;
    ScriptedWorkspaceHost host;
    CreditActions credit;
    ClientActions clients;
};

// Keeps the menu's order, so a test can compare the whole menu with a list and not just look for
// one entry.
QStringList actionValues(const QList<RowAction> &actions)
{
    QStringList values;
    for (const RowAction &action : actions)
        values << action.value;
    return values;
}

// Taps the look-up `key` of the record form; the picker comes up over it.
ScriptedDialogService::Step tapLookUp(const QString &key)
{
    // The key is captured by value because the step runs later, when the form is open and this
    // function has long returned. The key "accountId" finds the input named "accountIdInput".
    return [key](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(key + QStringLiteral("Input"));
        QVERIFY2(edit, qPrintable(key));
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    };
}

// In the record picker, clicks the line that shows `text`.
void expectPicked(ScriptedDialogService &dialogs, const QString &text)
{
    // Queue this after the record form that opens the picker. When a form has two look-ups, both
    // pickers carry the same name, so they are told apart by the order of these calls.
    dialogs.expect(QStringLiteral("recordPicker"), {[text](QDialog &dialog) {
                       auto *list = dialog.findChild<QListWidget *>(QStringLiteral("pickerList"));
                       // Waits, with the event loop running, until the list is enabled and has a
                       // line. Looking at once could search a list that has not been filled yet.
                       QTRY_VERIFY(list->isEnabled() && list->count() >= 1);
                       for (int row = 0; row < list->count(); ++row) {
                           // The first line containing the text wins, so the text must be
                           // distinctive among the lines offered.
                           if (list->item(row)->text().contains(text)) {
                               // visualItemRect gives viewport coordinates, so the click has to go
                               // to the viewport and not to the list widget itself.
                               QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                 list->visualItemRect(list->item(row)).center());
                               return;
                           }
                       }
                       QFAIL(qPrintable(QStringLiteral("not offered in the picker: ") + text));
                   }});
}

// Accepts both shapes of a list reply: an object with its rows under "data", or the bare array.
std::vector<Json> rowsOf(const JsonReply &reply)
{
    return reply.body.is_object() ? readObjects(reply.body, "data") : readObjects(reply.body);
}

// Gives the first match among the first 100 rows, or a null Json. Looking up a payment by
// "loan_id" is therefore unambiguous just while the loan has one payment, as in the tests below.
Json find(ServerHarness &server, const QString &token, const QString &collection, const char *key,
          const QString &value)
{
    const JsonReply reply = server.api("GET", u"/"_qs + collection + u"?limit=100&offset=0"_qs, token);
    for (const Json &row : rowsOf(reply)) {
        if (readText(row, key) == value)
            return row;
    }
    return Json();
}

// A loan of 5.000,00 MT over three months, disbursed from the funded account.
QString disbursedLoan(ServerHarness &server, const LedgerWorld &world)
{
    const Json request = approvedRequest(server, world, 500000, 3);
    const JsonReply reply = disburse(server, world.credit.token(u"manager"_qs), request, world.accountId);
    // QVERIFY cannot be used in a function that returns a value, so a refusal is only logged here.
    // Callers check the returned id for being empty before they go on.
    if (reply.status != 200 && reply.status != 201)
        qWarning("disbursement refused: %d %s", reply.status, reply.raw.constData());
    const Json loan = find(server, world.credit.token(u"manager"_qs), u"loans"_qs, "request_id", textAt(request, "id"));
    return textAt(loan, "id");
}

// Turns the institution's dual control on for one test, and off again.
struct DualControl
{
    // Holds a reference to the world's seed, so the world must outlive this object. The destructor
    // also runs when a failing QVERIFY leaves the test early, which keeps the setting from leaking
    // into later tests on the same institution. It writes "false" and does not restore an earlier
    // value.
    DualControl(const LedgerWorld &world) : seed(*world.credit.seed), organizationId(world.credit.organizationId)
    {
        seed.setting(organizationId, u"dualControl"_qs, u"true"_qs);
    }
    ~DualControl() { seed.setting(organizationId, u"dualControl"_qs, u"false"_qs); }

    CreditSeed &seed;
    QString organizationId;
};

} // namespace

class CreditRowActionsServerTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the _data function first and then runs the test of the same name once for each
    // row it added.
    void aDisbursementFromAnAccountWithoutBalanceIsRefused_data() { addServerBackendRows(); }
    void aDisbursementFromAnAccountWithoutBalanceIsRefused()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &world = m_worlds.of(server);
        const QString managerToken = world.credit.token(u"manager"_qs);
        // An active account with nothing in it (no route opens accounts yet).
        const QString emptyName = u"Conta vazia "_qs + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        // The name ends in eight random hex digits, which right(8) reuses as the account code.
        // Runs sharing a database thus do not clash, and the picker text matches this account
        // alone. Its balance of 0 cannot cover the 500000 cents of the request.
        onServerDatabase(server, [&](server::Transaction &tx) {
            const QString now = server::utcNowText();
            tx.exec(u"INSERT INTO accounts (id, organization_id, code, name, type, currency, opening_balance_cents, "
                    "balance_cents, active, status, created_at, updated_at, version) "
                    "VALUES (?, ?, ?, ?, 'Banco', 'MZN', 0, 0, TRUE, 'active', ?, ?, 1)"_qs,
                    {ServerHarness::newUuid(), world.credit.organizationId, emptyName.right(8), emptyName, now, now});
        });

        const Json request = approvedRequest(server, world, 500000, 3);
        const QString requestId = textAt(request, "id");
        MemberWorkspace manager(server, world.credit.members.at(u"manager"_qs));
        const Json row = manager.row(u"requests"_qs, requestId);
        QVERIFY(actionValues(rowActions(u"requests"_qs, u"manager"_qs, row)).contains(u"disburse"_qs));

        QString title;
        // The title is read in the first step, while the form still exists, and compared after the
        // run.
        manager.dialogs.expect(QStringLiteral("recordForm"),
                               {[&title](QDialog &dialog) {
                                    title = dialog.findChild<QLabel *>(QStringLiteral("recordFormTitle"))->text();
                                },
                                tapLookUp(u"accountId"_qs), steps::click(QStringLiteral("recordFormSubmit"))});
        expectPicked(manager.dialogs, emptyName);
        manager.run(u"disburse"_qs, row);
        QCOMPARE(title, u"Desembolsar 5.000,00 MT"_qs);
        // A refusal by the server reaches the member as feedback and not as an exception, so the
        // checks inside run() pass for this attempt too.
        QCOMPARE(manager.lastFeedback().title, u"Operação não confirmada"_qs);
        QCOMPARE(manager.lastFeedback().message, u"Saldo insuficiente na conta de desembolso."_qs);
        Json stored = find(server, managerToken, u"requests"_qs, "id", requestId);
        // The refusal must leave nothing half done: the request keeps its stage and no loan refers
        // to it.
        QCOMPARE(readText(stored, "stage"), u"approved"_qs);
        QVERIFY(find(server, managerToken, u"loans"_qs, "request_id", requestId).is_null());

        // From the funded account it goes through, and the list follows.
        manager.dialogs.expect(QStringLiteral("recordForm"),
                               {tapLookUp(u"accountId"_qs), steps::click(QStringLiteral("recordFormSubmit"))});
        expectPicked(manager.dialogs, u"Caixa principal"_qs);
        manager.run(u"disburse"_qs, manager.row(u"requests"_qs, requestId));
        QCOMPARE(manager.lastFeedback().title, u"Operação confirmada"_qs);
        stored = find(server, managerToken, u"requests"_qs, "id", requestId);
        QCOMPARE(readText(stored, "stage"), u"disbursed"_qs);
        QVERIFY(!find(server, managerToken, u"loans"_qs, "request_id", requestId).is_null());
    }

    // Under dual control the manager who took a payment may not reverse it;
    // another manager does, and the loan owes again what it owed.
    void aPaymentTakenFromItsLoanRowIsReversedByAnotherManager_data() { addServerBackendRows(); }
    void aPaymentTakenFromItsLoanRowIsReversedByAnotherManager()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &world = m_worlds.of(server);
        const QString managerToken = world.credit.token(u"manager"_qs);
        const QString loanId = disbursedLoan(server, world);
        QVERIFY(!loanId.isEmpty());
        // Switched on after the loan has been disbursed, so the set-up is not subject to it. The
        // object lives to the end of the test and covers both reversals.
        const DualControl dualControl(world);
        // The balance is read and not assumed to be the 500000 cents lent; the later checks
        // compare against this starting point.
        const qint64 owedBefore = centsAt(loanOf(server, managerToken, loanId), "balance_cents");

        MemberWorkspace first(server, world.credit.members.at(u"manager"_qs));
        const Json loanRow = first.row(u"loans"_qs, loanId);
        // The role is an argument of rowActions, so the operator's menu can be checked on a row
        // the manager loaded. The comparison is exact: these three entries in this order.
        QCOMPARE(actionValues(rowActions(u"loans"_qs, u"operator"_qs, loanRow)),
                 (QStringList{u"details"_qs, u"schedule"_qs, u"pay"_qs}));
        // The first step opens the account picker over the form; the amount is typed after it.
        // Amounts are entered in MT and stored in cents, so "1000" becomes 100000.
        first.dialogs.expect(QStringLiteral("recordForm"),
                             {tapLookUp(u"accountId"_qs), steps::type(u"amountCentsInput"_qs, u"1000"_qs),
                              steps::choose(u"methodInput"_qs, u"mpesa"_qs),
                              steps::type(u"externalReferenceInput"_qs, u"MP-5531"_qs),
                              steps::click(QStringLiteral("recordFormSubmit"))});
        expectPicked(first.dialogs, u"Caixa principal"_qs);
        first.run(u"pay"_qs, loanRow);
        QCOMPARE(first.lastFeedback().title, u"Operação confirmada"_qs);
        const Json payment = find(server, managerToken, u"payments"_qs, "loan_id", loanId);
        QCOMPARE(centsAt(payment, "amount_cents"), qint64(100000));
        QCOMPARE(textAt(payment, "method"), u"mpesa"_qs);
        QCOMPARE(textAt(payment, "external_reference"), u"MP-5531"_qs);
        QCOMPARE(centsAt(loanOf(server, managerToken, loanId), "balance_cents"), owedBefore - 100000);
        const QString paymentId = textAt(payment, "id");

        // The same manager: refused with the server's sentence, nothing changes.
        const Json paymentRow = first.row(u"payments"_qs, paymentId);
        first.dialogs.expect(QStringLiteral("recordForm"), {steps::type(u"reasonInput"_qs, u"Valor em duplicado"_qs),
                                                            steps::click(QStringLiteral("recordFormSubmit"))});
        first.run(u"reverse"_qs, paymentRow);
        QCOMPARE(first.lastFeedback().title, u"Operação não confirmada"_qs);
        QCOMPARE(first.lastFeedback().message, u"duplo controlo: o estorno exige outra pessoa."_qs);
        QCOMPARE(textAt(find(server, managerToken, u"payments"_qs, "id", paymentId), "status"), u"confirmed"_qs);

        // Another manager.
        MemberWorkspace second(server, world.credit.members.at(u"analyst"_qs));
        // The second workspace has its own stack with another member's id and token, so the server
        // sees a different person asking for the same reversal.
        second.dialogs.expect(QStringLiteral("recordForm"), {steps::type(u"reasonInput"_qs, u"Valor em duplicado"_qs),
                                                             steps::click(QStringLiteral("recordFormSubmit"))});
        second.run(u"reverse"_qs, second.row(u"payments"_qs, paymentId));
        QCOMPARE(second.lastFeedback().title, u"Operação confirmada"_qs);
        const Json reversed = find(server, managerToken, u"payments"_qs, "id", paymentId);
        QCOMPARE(textAt(reversed, "status"), u"reversed"_qs);
        QCOMPARE(textAt(reversed, "reversal_reason"), u"Valor em duplicado"_qs);
        // The 100000 cents taken off by the payment are owed again, so the balance is back at its
        // starting value.
        QCOMPARE(centsAt(loanOf(server, managerToken, loanId), "balance_cents"), owedBefore);
        checkBooks(world);
    }

    void aPaymentCreatedOnItsRouteNamesItsLoanAndThePlanShowsIt_data() { addServerBackendRows(); }
    // With no loan row to start from, the loan has to be chosen in the form, which is why this
    // form has two look-ups.
    void aPaymentCreatedOnItsRouteNamesItsLoanAndThePlanShowsIt()
    {
        FETCH_SERVER(m_servers, server);
        LedgerWorld &world = m_worlds.of(server);
        const QString managerToken = world.credit.token(u"manager"_qs);
        const QString loanId = disbursedLoan(server, world);
        QVERIFY(!loanId.isEmpty());
        const QString loanCode = textAt(loanOf(server, managerToken, loanId), "code");

        MemberWorkspace desk(server, world.credit.members.at(u"operator"_qs));
        desk.host.setRoute(u"payments"_qs);
        desk.dialogs.expect(QStringLiteral("recordForm"),
                            {tapLookUp(u"loanId"_qs), tapLookUp(u"accountId"_qs),
                             steps::type(u"amountCentsInput"_qs, u"250"_qs),
                             steps::click(QStringLiteral("recordFormSubmit"))});
        // The pickers are queued in the order the form's steps open them, loan first and account
        // second. Swapped, the loan code would be searched among the accounts.
        expectPicked(desk.dialogs, loanCode);
        expectPicked(desk.dialogs, u"Caixa principal"_qs);
        // Creation does not go through run(), so the dialog failures are checked by hand on the
        // next line.
        QVERIFY(await(createRecord(desk.host, desk.clients)).ok());
        QVERIFY2(desk.dialogs.failures().isEmpty(), qPrintable(desk.dialogs.failures().join(u'\n')));
        QCOMPARE(desk.lastFeedback().title, u"Operação confirmada"_qs);
        const Json payment = find(server, managerToken, u"payments"_qs, "loan_id", loanId);
        QCOMPARE(centsAt(payment, "amount_cents"), qint64(25000));
        // No step chose a method; "cash" is the value the payment form starts with.
        QCOMPARE(textAt(payment, "method"), u"cash"_qs);

        // The instalment plan, as the server holds it after that payment.
        desk.run(u"schedule"_qs, desk.row(u"loans"_qs, loanId));
        QCOMPARE(desk.host.detailsShown().size(), 1);
        QCOMPARE(desk.host.detailsShown().first().title, u"Plano de prestações"_qs);
        const Json schedule = desk.host.detailsShown().first().record["schedule"];
        // Three instalments for a loan over three months. The 250 MT paid show up as 25000 cents
        // on the first one, and the entry at index 2 carries number 3, so the plan arrives in
        // order.
        QCOMPARE(schedule.size(), std::size_t(3));
        QCOMPARE(centsAt(schedule[0], "paid_cents"), qint64(25000));
        QCOMPARE(readWhole(schedule[2], "number"), std::optional<qint64>(3));
    }

private:
    // The servers are declared before the worlds built on them, so the worlds are destroyed first.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), false}};
    LedgerWorlds m_worlds;
};

// Creates the application object that the dialogs need. The moc file is included after the class
// because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(CreditRowActionsServerTest)
#include "credit_row_actions_server_test.moc"
