/*
 * Drives the financing request editor through its widgets against a running server and checks both
 * what the dialogs say and what the server then holds. A test seeds a product, loads a screen for
 * the operator, queues scripted steps for the dialogs it expects, and only then opens the editor
 * and awaits it. The steps fill local variables that are compared after the await, since the
 * dialogs are gone by then. Stored state is read back over the API with the manager's token,
 * independently of the client stack under test.
 */
#include "core/domain/json_reading.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/request_editor/financing_request_editor.h"

#include "server/resources/requests/request_fixture.h"
#include "support/await.h"
#include "support/member_stack.h"
#include "support/scripted_dialog_service.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

namespace {

// One member's client stack, and the financing screen's controller over it.
struct FinancingScreen
{
    // The stack comes first because the controller is built on its repository. The parent widget
    // gets a fixed size and is not shown here.
    FinancingScreen(ServerHarness &server, const Member &member)
        : stack(server, member.userId, member.token), controller(stack.repository, QStringLiteral("financing"))
    {
        screen.resize(1200, 800);
    }

    // Hands out pointers and references to this object's own members, so the result must not be
    // used after the FinancingScreen is gone.
    FinancingEditorScreen editor() { return FinancingEditorScreen{&controller, stack.repository, dialogs, &screen}; }

    // Searches the controller's current list, so the answer reflects its last load. It returns a
    // copy, which keeps its version when the controller reloads; the stale correction below
    // depends on that.
    std::optional<CreditCase> listed(const QString &id) const
    {
        for (const CreditCase &creditCase : controller.cases()) {
            if (creditCase.id == id)
                return creditCase;
        }
        return std::nullopt;
    }

    // Declaration order matters: the controller is declared last, so it is destroyed before the
    // repository it uses.
    MemberStack stack;
    ScriptedDialogService dialogs;
    QWidget screen;
    CreditStagesController controller;
};

// What a result dialog said, kept after the dialog has closed.
struct Result
{
    QString title;
    QString message;
};

// Queues the result dialog's script and returns at once. The labels are read before the close
// button is clicked, and the pointed-to Result must live until the editor call has been awaited.
void expectResult(ScriptedDialogService &dialogs, Result *result)
{
    dialogs.expect(QStringLiteral("resultDialog"),
                   {[result](QDialog &dialog) {
                        result->title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"))->text();
                        result->message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"))->text();
                    },
                    steps::click(QStringLiteral("resultCloseButton"))});
}

// Clears a line edit and types into it key by key, as a person would.
void retype(QDialog &dialog, const char *name, const QString &text)
{
    auto *edit = dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
    QVERIFY2(edit, name);
    edit->setFocus();
    edit->selectAll();
    // With all the text selected, one Backspace empties the field. A correction opens with the old
    // amount filled in, and without this the new digits would be added to it.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The step runs later and keeps only the pointer, so the name must outlive it; the string literals
// passed here do. A missing button is reported by its name.
ScriptedDialogService::Step press(const char *buttonName)
{
    return [buttonName](QDialog &dialog) {
        auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(buttonName));
        QVERIFY2(button, buttonName);
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

// The rows of a list answer, bare or under "data".
std::vector<Json> rowsOf(const JsonReply &reply)
{
    // An object is taken as an envelope and its "data" member is read; otherwise the body itself
    // is read as the array.
    return reply.body.is_object() ? readObjects(reply.body, "data") : readObjects(reply.body);
}

// The organisation's requests as the server lists them, for a manager.
Json requestById(ServerHarness &server, const CreditWorld &world, const QString &id)
{
    const JsonReply reply = server.api("GET", u"/requests?limit=100&offset=0"_qs, world.token(u"manager"_qs));
    for (const Json &row : rowsOf(reply)) {
        if (readText(row, "id") == id)
            return row;
    }
    // A null Json stands for an id that is not among the rows asked for, at most 100.
    return Json();
}

// Meant for comparing before and after an action. It counts the rows of a single page with a limit
// of 100, not a total reported by the server.
int requestCount(ServerHarness &server, const CreditWorld &world)
{
    const JsonReply reply = server.api("GET", u"/requests?limit=100&offset=0"_qs, world.token(u"manager"_qs));
    return int(rowsOf(reply).size());
}

QString newestRequestOf(ServerHarness &server, const CreditWorld &world, const QString &productId)
{
    const JsonReply reply = server.api("GET", u"/requests?limit=100&offset=0&sort=created_at&direction=desc"_qs,
                                       world.token(u"manager"_qs));
    // Rows are asked for newest first, so the first one with this product is its latest request.
    // An empty string means there is none.
    for (const Json &row : rowsOf(reply)) {
        if (readText(row, "product_id") == productId)
            return readText(row, "id");
    }
    return {};
}

// Seeds a product with two tiers: 1500 basis points (15 %) up to 3 months and 2500 (25 %) up to 6.
// Amounts are in cents, so the limits are 1.000,00 and 50.000,00. The tests' terms and amounts are
// picked around these numbers.
QString tieredProduct(CreditWorld &world)
{
    ProductSeed tiered;
    tiered.name = u"Crédito Escalonado"_qs;
    tiered.minMonths = 1;
    tiered.maxMonths = 6;
    tiered.minAmountCents = 100000;
    tiered.maxAmountCents = 5000000;
    tiered.rateTiers = uR"([{"upTo": 3, "rateBps": 1500}, {"upTo": 6, "rateBps": 2500}])"_qs;
    return world.seed->product(world.token(u"manager"_qs), tiered);
}

} // namespace

class FinancingEditorServerTest : public QObject
{
    Q_OBJECT

private slots:
    void createsThenCorrectsARequestAndAStaleCorrectionChangesNothing_data() { addServerBackendRows(); }
    void createsThenCorrectsARequestAndAStaleCorrectionChangesNothing()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &world = m_worlds.of(server);
        const QString productId = tieredProduct(world);
        QVERIFY(!productId.isEmpty());
        FinancingScreen operatorScreen(server, world.members.at(u"operator"_qs));
        QVERIFY(await(operatorScreen.controller.load()).ok());
        QVERIFY2(!operatorScreen.controller.error(), qPrintable(operatorScreen.controller.error().value_or(QString())));

        // A new request, typed and picked through the editor's widgets.
        QString rateLine;
        // Expectations are queued before the editor opens, in the order the dialogs appear:
        // editor, client picker, result. The first step clicks the client field, which brings up
        // the picker. The product is chosen before the term is typed, because changing the product
        // empties the term.
        operatorScreen.dialogs.expect(
            QStringLiteral("financingRequestEditor"),
            {[](QDialog &dialog) {
                 auto *client = dialog.findChild<QLineEdit *>(QStringLiteral("financingClientInput"));
                 QTest::mouseClick(client, Qt::LeftButton, {}, client->rect().center());
             },
             steps::choose(QStringLiteral("financingProductInput"), productId),
             [&rateLine](QDialog &dialog) {
                 retype(dialog, "financingAmountInput", u"15000"_qs);
                 retype(dialog, "financingTermInput", u"4"_qs);
                 // Read after the term is typed, because the line depends on it: 4 months is past
                 // the first tier's limit of 3 and falls in the tier up to 6, hence 25.00%.
                 rateLine = dialog.findChild<QLabel *>(QStringLiteral("financingRateLine"))->text();
                 auto *notes = dialog.findChild<QPlainTextEdit *>(QStringLiteral("financingNotesInput"));
                 notes->setFocus();
                 QTest::keyClicks(notes, u"Compra de stock"_qs);
             },
             press("financingSave")});
        operatorScreen.dialogs.expect(QStringLiteral("clientPicker"),
                                      {[](QDialog &dialog) {
                                           auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("clientPickerSearch"));
                                           QTest::keyClicks(search, u"lia Cossa"_qs); // typed keys are ASCII
                                           auto *list = dialog.findChild<QListWidget *>(QStringLiteral("clientPickerList"));
                                           // Part of the name must narrow the list to exactly one
                                           // row; otherwise clicking row 0 could pick another
                                           // client.
                                           QCOMPARE(list->count(), 1);
                                           // The click goes to the viewport because that is the
                                           // widget that receives an item view's mouse events, and
                                           // visualItemRect gives its coordinates.
                                           QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                             list->visualItemRect(list->item(0)).center());
                                       }});
        Result saved;
        expectResult(operatorScreen.dialogs, &saved);
        // No case is passed, which makes this a new request rather than a correction.
        QVERIFY(await(openFinancingRequestEditor(operatorScreen.editor(), std::nullopt)).ok());
        // The scripted service collects its own failures, so they are checked before the values
        // the steps were meant to fill.
        QVERIFY2(operatorScreen.dialogs.failures().isEmpty(), qPrintable(operatorScreen.dialogs.failures().join(u'\n')));
        QCOMPARE(rateLine, u"Taxa aplicada: 25.00% no período (escalão até 6 meses)"_qs);
        QCOMPARE(saved.title, u"Processo guardado"_qs);
        QCOMPARE(saved.message, u"Processo confirmado pelo servidor."_qs);

        const QString id = newestRequestOf(server, world, productId);
        QVERIFY(!id.isEmpty());
        Json stored = requestById(server, world, id);
        QCOMPARE(readText(stored, "client_id"), world.clientId);
        // The typed 15000 is in whole units and is stored in cents: 15000 × 100 = 1500000.
        QCOMPARE(readWhole(stored, "amount_cents"), std::optional<qint64>(1500000));
        QCOMPARE(readWhole(stored, "months"), std::optional<qint64>(4));
        QCOMPARE(readText(stored, "reason"), u"Compra de stock"_qs);
        QCOMPARE(readText(stored, "stage"), u"documentation"_qs);
        // Priced by the tier the editor showed: 25 % once over the term.
        const JsonReply terms = server.api("GET", u"/requests/"_qs + id + u"/terms"_qs, world.token(u"operator"_qs));
        QCOMPARE(terms.status, 200);
        QCOMPARE(readWhole(terms.body, "rateBps"), std::optional<qint64>(2500));
        QCOMPARE(readText(terms.body, "ratePeriod"), u"term"_qs);
        // The rate applies once to the whole term, not per month: 1500000 × 2500 / 10000 = 375000.
        QCOMPARE(readWhole(terms.body, "interestCents"), std::optional<qint64>(375000));

        // The screen reloaded and lists it.
        const std::optional<CreditCase> created = operatorScreen.listed(id);
        QVERIFY(created);
        QCOMPARE(created->version, qint64(1));

        // A correction: the stage written again with the version; the new
        // amount and term travel in the reason.
        QString shownAmount;
        operatorScreen.dialogs.expect(QStringLiteral("financingRequestEditor"),
                                      {[&shownAmount](QDialog &dialog) {
                                           shownAmount =
                                               dialog.findChild<QLineEdit *>(QStringLiteral("financingAmountInput"))->text();
                                           retype(dialog, "financingAmountInput", u"20000"_qs);
                                           retype(dialog, "financingTermInput", u"5"_qs);
                                       },
                                       press("financingSave")});
        expectResult(operatorScreen.dialogs, &saved);
        QVERIFY(await(openFinancingRequestEditor(operatorScreen.editor(), *created)).ok());
        QVERIFY2(operatorScreen.dialogs.failures().isEmpty(), qPrintable(operatorScreen.dialogs.failures().join(u'\n')));
        QCOMPARE(shownAmount, u"15.000,00"_qs);
        QCOMPARE(saved.title, u"Processo guardado"_qs);
        stored = requestById(server, world, id);
        // The new amount and term are put as two lines in front of the notes already stored, so
        // the earlier text is kept.
        QCOMPARE(readText(stored, "reason"), u"Montante solicitado: 20.000,00 MT\nPrazo: 5 meses\nCompra de stock"_qs);
        QCOMPARE(readWhole(stored, "version"), std::optional<qint64>(2));
        // The amount column keeps the original 15.000,00, since a correction writes only the
        // stage, its reason and the version.
        QCOMPARE(readWhole(stored, "amount_cents"), std::optional<qint64>(1500000));
        // The controller's list has the new version too, so a correction started from it now would
        // not be stale.
        QCOMPARE(operatorScreen.listed(id)->version, qint64(2));

        // The same correction from the copy read before it: the server
        // refuses the stale version and keeps what it has.
        operatorScreen.dialogs.expect(QStringLiteral("financingRequestEditor"),
                                      {[](QDialog &dialog) { retype(dialog, "financingTermInput", u"2"_qs); },
                                       press("financingSave")});
        Result refused;
        expectResult(operatorScreen.dialogs, &refused);
        // Passes the old copy with version 1 while the server is at 2. The editor still opens and
        // submits; the refusal comes with the server's answer.
        QVERIFY(await(openFinancingRequestEditor(operatorScreen.editor(), *created)).ok());
        QVERIFY2(operatorScreen.dialogs.failures().isEmpty(), qPrintable(operatorScreen.dialogs.failures().join(u'\n')));
        QCOMPARE(refused.title, u"Não foi possível guardar"_qs);
        QCOMPARE(refused.message, u"Este registo foi alterado por outra operação. Actualize os dados e tente novamente."_qs);
        // Compares the whole row, so a change in any field would show, not only one in the version
        // or reason.
        QCOMPARE(requestById(server, world, id), stored);
    }

    // The editor sends the amount as typed; the product's limits are the
    // server's, and its sentence is what the operator reads.
    void anAmountBeyondTheProductIsRefusedByTheServer_data() { addServerBackendRows(); }
    void anAmountBeyondTheProductIsRefusedByTheServer()
    {
        FETCH_SERVER(m_servers, server);
        CreditWorld &world = m_worlds.of(server);
        const QString productId = tieredProduct(world);
        FinancingScreen operatorScreen(server, world.members.at(u"operator"_qs));
        QVERIFY(await(operatorScreen.controller.load()).ok());
        // Counted after the product is seeded and before the editor opens, so only the refused
        // save could change it.
        const int before = requestCount(server, world);
        operatorScreen.dialogs.expect(QStringLiteral("financingRequestEditor"),
                                      {steps::choose(QStringLiteral("financingProductInput"), productId),
                                       [](QDialog &dialog) {
                                           // 60000 becomes 6000000 cents, above the product's
                                           // 5000000, while 2 months is within 1 to 6. The amount
                                           // is thus the only limit broken. No client is picked
                                           // because the editor starts with one chosen.
                                           retype(dialog, "financingAmountInput", u"60000"_qs);
                                           retype(dialog, "financingTermInput", u"2"_qs);
                                       },
                                       press("financingSave")});
        Result refused;
        expectResult(operatorScreen.dialogs, &refused);
        QVERIFY(await(openFinancingRequestEditor(operatorScreen.editor(), std::nullopt)).ok());
        QVERIFY2(operatorScreen.dialogs.failures().isEmpty(), qPrintable(operatorScreen.dialogs.failures().join(u'\n')));
        QCOMPARE(refused.title, u"Não foi possível guardar"_qs);
        QCOMPARE(refused.message, u"O montante deve estar entre 1.000,00 MT e 50.000,00 MT."_qs);
        QCOMPARE(requestCount(server, world), before);
    }

private:
    // Held by the test object rather than by a test function, so both tests and their backend rows
    // draw on the same pool and worlds.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), false}};
    CreditWorlds m_worlds;
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below for
// the program to link.
QTEST_MAIN(FinancingEditorServerTest)
#include "financing_editor_server_test.moc"
