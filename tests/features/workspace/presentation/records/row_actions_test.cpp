/*
 * Checks which actions a table row offers, what the entries are called, and what running one of
 * them does. The first tests call rowActions directly with a route, a role and a row, and need no
 * page. The others build a Fixture, pass its host, credit actions and hooks to runRowAction with
 * an action value, wait for the task, and then read what the host, the scripted dialogs and the
 * hooks recorded. Because the action value is passed in directly, these tests exercise the runner
 * apart from the rules that decide what is offered.
 */
#include "features/workspace/presentation/actions/credit_actions.h"
#include "features/workspace/presentation/records/row_action_runner.h"
#include "features/workspace/presentation/records/row_actions.h"

#include "../scripted_page.h"
#include "support/await.h"

#include "features/settings/application/institution_branding.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

namespace {

const char *const kRequestId = "6a0f3b1c-2d4e-4f60-8a1b-2c3d4e5f6a7b";
const char *const kPaymentId = "7b1a4c2d-3e5f-4a71-9b2c-3d4e5f6a7b8c";

// Reduces the actions to their values in order, so a comparison also fails when the right entries
// come in the wrong order. Labels are left to labelsTheEntries.
QStringList valuesOf(const QList<RowAction> &actions)
{
    QStringList values;
    for (const RowAction &action : actions)
        values << action.value;
    return values;
}

// Lets a table row state its expected actions as one literal: "details,pay" becomes a list of two.
// Empty parts are dropped, so an empty literal gives an empty list rather than a list holding one
// empty string.
QStringList names(const char *commaSeparated)
{
    return QString::fromUtf8(commaSeparated).split(u',', Qt::SkipEmptyParts);
}

// A scripted page plus hooks that record instead of acting. The hooks capture this, so the fixture
// has to outlive every RowActionHooks it hands out; each test keeps it as a local and awaits the
// task before it goes out of scope.
struct Fixture : ScriptedPage
{
    QStringList copied;
    QList<Json> editedUsers;

    RowActionHooks hooks()
    {
        RowActionHooks result;
        result.copyText = [this](const QString &text) { copied << text; };
        // A fixed name keeps the receipt text independent of any institution settings applied
        // elsewhere in the process.
        result.institutionName = [] { return QStringLiteral("Caixa Comunitária do Norte"); };
        // The lambda is not itself a coroutine; it only forwards to one. A coroutine lambda would
        // reach its captures through the closure object, which may be gone by the time the body
        // resumes.
        result.editUser = [this](Json row) -> QCoro::Task<> { return recordUser(this, std::move(row)); };
        return result;
    }

    // Static with an explicit self, so the pointer and the row are parameters and are kept in the
    // coroutine frame. The co_return is what makes this function a coroutine despite its having
    // nothing to wait for.
    static QCoro::Task<> recordUser(Fixture *self, Json row)
    {
        self->editedUsers << row;
        co_return;
    }
};

} // namespace

class RowActionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a route, a role, a record and the exact list expected, in order. Details
    // comes first in every case; what follows depends on the other three inputs. The column names
    // and types must match the QFETCH calls in the test function below.
    void offersActionsByRouteRoleAndState_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("role");
        QTest::addColumn<Json>("row");
        QTest::addColumn<QStringList>("actions");
        const Json committee = {{"stage", "committee"}};
        const Json approved = {{"stage", "approved"}};
        QTest::newRow("analyst decides a request in committee")
            << "requests" << "analyst" << committee << names("details,decide");
        QTest::newRow("analyst decides in documentation")
            << "requests" << "analyst" << Json{{"stage", "documentation"}} << names("details,decide");
        QTest::newRow("analyst decides in analysis")
            << "requests" << "analyst" << Json{{"stage", "analysis"}} << names("details,decide");
        // The same role and route as the rows above, so the stage alone removes the decision.
        QTest::newRow("analyst does not decide an approved request")
            << "requests" << "analyst" << approved << names("details");
        QTest::newRow("manager disburses an approved request")
            << "requests" << "manager" << approved << names("details,disburse");
        QTest::newRow("manager does not decide") << "requests" << "manager" << committee << names("details");
        QTest::newRow("operator only sees details") << "requests" << "operator" << approved << names("details");
        QTest::newRow("manager reverses a payment") << "payments" << "manager" << Json::object()
                                                    << names("details,reverse");
        QTest::newRow("analyst does not reverse") << "payments" << "analyst" << Json::object() << names("details");
        QTest::newRow("manager manages access") << "users" << "manager" << Json::object() << names("details,user");
        QTest::newRow("operator does not") << "users" << "operator" << Json::object() << names("details");
        QTest::newRow("anyone copies a receipt") << "receipts" << "guarantor" << Json::object()
                                                 << names("details,copy");
        // The same role and stage that give disburse on requests give nothing extra here, which
        // shows that the route counts too.
        QTest::newRow("an approved row elsewhere") << "documents" << "manager" << approved << names("details");
        QTest::newRow("a loan with a balance is paid by anyone")
            << "loans" << "operator" << Json{{"balance_cents", 150000}} << names("details,schedule,pay");
        // A balance held as the text "1" still counts as an amount owing, so pay is offered just
        // as for the number 150000.
        QTest::newRow("a loan with a balance in text") << "loans" << "guarantor" << Json{{"balance_cents", "1"}}
                                                       << names("details,schedule,pay");
        QTest::newRow("a loan paid off shows only its plan")
            << "loans" << "manager" << Json{{"balance_cents", 0}} << names("details,schedule");
        // A missing balance is treated like 0: the schedule stays and pay is left out.
        QTest::newRow("a loan without a balance shows only its plan")
            << "loans" << "manager" << Json::object() << names("details,schedule");
    }
    void offersActionsByRouteRoleAndState()
    {
        QFETCH(QString, route);
        QFETCH(QString, role);
        QFETCH(Json, row);
        QFETCH(QStringList, actions);
        QCOMPARE(valuesOf(rowActions(route, role, row)), actions);
    }

    // Entries are picked by position, so this test relies on the order fixed by the table above:
    // details at 0, the route's own action at 1, and for a loan with a balance, pay at 2.
    void labelsTheEntries()
    {
        const QList<RowAction> actions =
            rowActions(QStringLiteral("requests"), QStringLiteral("manager"), Json{{"stage", "approved"}});
        QCOMPARE(actions.at(0).label, QStringLiteral("Detalhes"));
        QCOMPARE(actions.at(1).label, QStringLiteral("Desembolsar"));
        // The role is empty here, yet the copy entry is still present at index 1: receipts do not
        // ask for a particular role.
        QCOMPARE(rowActions(QStringLiteral("receipts"), {}, {}).at(1).label, QStringLiteral("Copiar recibo"));
        QCOMPARE(rowActions(QStringLiteral("payments"), QStringLiteral("manager"), {}).at(1).label,
                 QStringLiteral("Estornar pagamento"));
        QCOMPARE(rowActions(QStringLiteral("users"), QStringLiteral("manager"), {}).at(1).label,
                 QStringLiteral("Gerir acesso"));
        const QList<RowAction> loan =
            rowActions(QStringLiteral("loans"), QStringLiteral("analyst"), Json{{"balance_cents", 10}});
        QCOMPARE(loan.at(1).label, QStringLiteral("Plano de prestações"));
        QCOMPARE(loan.at(2).label, QStringLiteral("Receber pagamento"));
    }

    void detailsOpenTheHostsDialog()
    {
        Fixture f;
        const Json row = {{"id", kRequestId}, {"name", "Ana"}};
        QVERIFY(await(runRowAction(f.host, f.credit, f.hooks(), QStringLiteral("details"), row)).ok());
        QCOMPARE(f.host.detailsShown().size(), 1);
        QCOMPARE(f.host.detailsShown().first().title, QStringLiteral("Detalhes"));
        QCOMPARE(f.host.detailsShown().first().record, row);
        QVERIFY(f.host.writes().isEmpty());
    }

    // The amount is in cents: 1250000 is 12500.00, written with a dot between thousands and a
    // comma before the decimals. The creation time goes into the text exactly as the row holds it.
    void copiesTheReceiptWithoutAMessage()
    {
        Fixture f;
        const Json row = {{"id", kPaymentId},
                          {"code", "REC-2026-0007"},
                          {"amount_cents", 1250000},
                          {"created_at", "2026-03-05T08:15:00Z"}};
        QVERIFY(await(runRowAction(f.host, f.credit, f.hooks(), QStringLiteral("copy"), row)).ok());
        QCOMPARE(f.copied, QStringList{QStringLiteral("Caixa Comunitária do Norte — Recibo REC-2026-0007\n"
                                                      "Montante: 12.500,00 MT\n"
                                                      "Emitido: 2026-03-05T08:15:00Z")});
        QVERIFY(f.host.feedbacks().isEmpty());
    }

    // The name reaches the hooks through state shared by the process, since
    // applicationRowActionHooks is given no settings. They are therefore applied before the hooks
    // are built and asked. The clipboard is the real one of the GUI application.
    void theApplicationsHooksUseTheClipboardAndTheAppliedName()
    {
        Json settings = Json::object();
        settings["legalName"] = "Caixa do Niassa, Lda.";
        applyInstitutionSettings(settings);
        const RowActionHooks hooks = applicationRowActionHooks(nullptr);
        QCOMPARE(hooks.institutionName(), QStringLiteral("Caixa do Niassa, Lda."));
        hooks.copyText(QStringLiteral("Recibo REC-1"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Recibo REC-1"));
    }

    // A row with only an id still gives all three lines: a dash stands for the code, the amount
    // becomes 0,00 and the issue time stays blank after its label.
    void receiptOfAnIncompleteRow()
    {
        QCOMPARE(receiptText(QStringLiteral("Caixa"), Json{{"id", kPaymentId}}),
                 QStringLiteral("Caixa — Recibo —\nMontante: 0,00 MT\nEmitido: "));
    }

    void userAccessGoesToTheGivenForm()
    {
        Fixture f;
        const Json row = {{"id", kRequestId}, {"role", "operator"}};
        QVERIFY(await(runRowAction(f.host, f.credit, f.hooks(), QStringLiteral("user"), row)).ok());
        QCOMPARE(f.editedUsers, QList<Json>{row});
    }

    // The task still reports ok, so ok alone does not show that anything was done. That is why the
    // writes, details, copied texts and dialogs are each checked.
    void anUnknownActionDoesNothing()
    {
        Fixture f;
        QVERIFY(await(runRowAction(f.host, f.credit, f.hooks(), QStringLiteral("delete"), Json{{"id", kRequestId}}))
                    .ok());
        QVERIFY(f.host.writes().isEmpty());
        QVERIFY(f.host.detailsShown().isEmpty());
        QVERIFY(f.copied.isEmpty());
        QCOMPARE(f.dialogs.shown(), QStringList());
    }

    void decideWritesTheChosenStageWithTheVersion()
    {
        Fixture f;
        // The script has to be in place before the action runs, because the form opens during that
        // run. It types only the reason, so the stage written later is the one the form already
        // had selected.
        f.dialogs.expect(QStringLiteral("recordForm"),
                         {steps::type(QStringLiteral("reasonInput"), QStringLiteral("Documentos completos")),
                          steps::click(QStringLiteral("recordFormSubmit"))});
        const Json row = {{"id", kRequestId}, {"stage", "analysis"}, {"version", 4}};
        QVERIFY(await(runRowAction(f.host, f.credit, f.hooks(), QStringLiteral("decide"), row)).ok());
        // Checked before the writes, so a step that could not be carried out is reported with its
        // own message rather than as a missing write.
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(f.dialogs.failures().join(u'\n')));
        QCOMPARE(f.host.writes().size(), 1);
        const auto &write = f.host.writes().first();
        QCOMPARE(write.method, QStringLiteral("PATCH"));
        QCOMPARE(write.path, QStringLiteral("/requests/") + QString::fromLatin1(kRequestId) + QStringLiteral("/stage"));
        // From analysis the request moves to committee. The version is the 4 the row carried, sent
        // back unchanged.
        QCOMPARE(write.body, (Json{{"stage", "committee"}, {"reason", "Documentos completos"}, {"version", 4}}));
        QCOMPARE(f.host.feedbacks().first().title, QStringLiteral("Operação confirmada"));
        QCOMPARE(f.host.loads(), 1);
    }
};

// Dialogs and the clipboard need a GUI application, which the guiless main would not create.
QTEST_MAIN(RowActionsTest)
#include "row_actions_test.moc"
