/*
 * Exercises CreditStagesController, which reads credit cases and four lookup lists in one load and
 * shows the cases that belong to the page it was built for. The helpers script a
 * ScriptedRepository with a small fixed set of requests, clients, users, accounts and products,
 * and the tests compare what the controller makes of them. One group of tests disturbs a running
 * load with a second load, disposal, deletion or a failed read, using hold() and release() to
 * choose the moment. The others cover filtering, selection, lookups and the extra reads made for a
 * single case. The first slot needs the process-wide live-read flag off and turns it on for those
 * after it.
 */
#include "core/api/live_read_flag.h"
#include "core/domain/clock.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/credit_screen_reads.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QSignalSpy>
#include <QTest>

using testing_support::await;

using namespace credit_testing;

namespace {

// The number gives both id and code, so request(1, ...) is PED-1. clientNumber links the request
// to a record made by client(); the name is passed separately, so a case can name a client who is
// not in the client list.
Json request(int number, const char *stage, const char *client, int clientNumber)
{
    return Json{{"id", uuidText(number)}, {"code", "PED-" + std::to_string(number)}, {"stage", stage},
                {"client_id", uuidText(clientNumber)}, {"client_name", client}, {"amount_cents", 1000000},
                {"version", 3}};
}

Json client(int number, const char *name)
{
    // The last client has no code of its own.
    return Json{{"id", uuidText(number)}, {"name", name}, {"code", number < 105 ? "CLI-" + std::to_string(number) : ""},
                {"monthly_income_cents", 4000000}};
}

// Two analysis requests, one in documentation, one approved and one in committee.
void scriptRequests(ScriptedRepository &repository)
{
    // Client 103 of PED-5 has no record in scriptLookups, while clients 101 and 102 have two
    // requests each.
    repository.answer(kRequests, Json::array({request(1, "analysis", "Ana Mussa", 101),
                                              request(2, "documentation", "Rui Langa", 102),
                                              request(3, "analysis", "Rui Langa", 102),
                                              request(4, "approved", "Ana Mussa", 101),
                                              request(5, "committee", "Zito Cossa", 103)}));
}

// Fills the four lists with awkward records on purpose: padded text, blank names, ids that are not
// UUIDs, missing fields and a shared name. The expected values in lookups() depend on these exact
// records, so change both together.
void scriptLookups(ScriptedRepository &repository)
{
    // Two of the five clients cannot be offered for choice: one has an id that is not a UUID and
    // 104 has a blank name. 102 and 105 share a name, to test what happens when names collide.
    repository.answer(kClients, Json::array({client(101, " Ana Mussa "), client(102, "Rui Langa"),
                                             Json{{"id", "sem-uuid"}, {"name", "Sem Identificador"}},
                                             client(104, "  "), client(105, "Rui Langa")}));
    // Covers a role with padding, an empty role, and a null role on a user whose name is blank.
    repository.answer(kUsers, Json::array({Json{{"name", " Marta Sitoe "}, {"role", " manager "}},
                                           Json{{"name", "Paulo Nhantumbo"}, {"role", ""}},
                                           Json{{"name", " "}, {"role", nullptr}}}));
    // This answer wraps its list in a data field, unlike the others. Its last entry carries the id
    // inside a nested account object, and the one before it has an id that is not a UUID.
    repository.answer(kAccounts, Json{{"data", Json::array({Json{{"id", uuidText(201)}, {"name", "Caixa"}, {"currency", "MZN"}},
                                                            Json{{"id", "sem-uuid"}, {"name", "Antiga"}},
                                                            Json{{"account", Json{{"id", uuidText(202)}}}, {"name", "BCI "}}})}});
    // The last product has no active field, to show that a missing flag is not taken as false.
    repository.answer(kProducts, Json::array({Json{{"name", "PME"}, {"active", true}},
                                              Json{{"name", "Antigo"}, {"active", false}},
                                              Json{{"name", "Sem bandeira"}}}));
}

// Covers the five paths a request page reads. A page that lists loans needs kLoans scripted as
// well.
void scriptAll(ScriptedRepository &repository)
{
    scriptRequests(repository);
    scriptLookups(repository);
}

// Keeps the order of the cases, so comparing with a list of codes checks their order too.
QStringList codesOf(const QList<CreditCase> &cases)
{
    QStringList codes;
    for (const CreditCase &creditCase : cases)
        codes << creditCase.code;
    return codes;
}

// Groups the three state values so that one comparison checks them together. A failed check then
// shows the whole state and not just the first value that differs.
struct Flags
{
    bool loading;
    bool refreshing;
    std::optional<QString> error;
    bool operator==(const Flags &) const = default;
};

Flags flagsOf(const CreditStagesController &controller)
{
    return {controller.loading(), controller.refreshing(), controller.error()};
}

} // namespace

namespace QTest {
// QCOMPARE uses this to print both sides when they differ. Qt Test frees the result with delete[],
// so it has to come from qstrdup; the buffer behind qPrintable is gone when the statement ends.
// The specialization must stand before the first QCOMPARE on Flags.
template<>
char *toString(const Flags &flags)
{
    return qstrdup(qPrintable(QStringLiteral("loading %1, refreshing %2, error %3")
                                  .arg(flags.loading)
                                  .arg(flags.refreshing)
                                  .arg(flags.error.value_or(QStringLiteral("none")))));
}
} // namespace QTest

class CreditStagesControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the flag is process-wide and only ever goes on.
    void noCachePassBeforeAnyLiveRead();
    void warmCacheShowsCopyThenServerCases();
    void fiveReadsRunTogether();
    void pagesListTheirStages_data();
    void pagesListTheirStages();
    void twoQuickLoadsApplyOnlyTheSecond();
    void disposalDuringALoadAppliesNothing();
    void controllerDeletedDuringALoad();
    void failedReadKeepsTheOldLists();
    void answerOutOfShapeFailsTheLoad();
    void refreshDropsACaseThatMovedOn();
    void changeStageKeepsCasesUntilTheNewAnswers();
    void lookups();
    void visibleFiltersByLabelAndSearch();
    void disbursementOffersOnlyApprovedCases();
    void clientOfAndDebtConfession();
    void creditProfileOfAHeldClient();

private:
    // Fixed so that the installment due on 2026-12-01 in the credit profile test is 17 days past
    // due whenever the test runs.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 18), QTime(8, 0), Qt::UTC)};
};

void CreditStagesControllerTest::noCachePassBeforeAnyLiveRead()
{
    QVERIFY(!liveReadSucceeded());
    ScriptedRepository repository;
    scriptAll(repository);
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    // Loading is on from construction, before load() is called.
    QCOMPARE(flagsOf(controller), (Flags{true, false, std::nullopt}));
    await(controller.load());
    QVERIFY(repository.cached().reads().isEmpty());
    QCOMPARE(codesOf(controller.cases()), (QStringList{QStringLiteral("PED-1"), QStringLiteral("PED-3")}));
    QCOMPARE(flagsOf(controller), (Flags{false, false, std::nullopt}));
    // Lets the later tests see a cache pass, so it must follow the checks above.
    noteLiveReadSucceeded();
}

void CreditStagesControllerTest::warmCacheShowsCopyThenServerCases()
{
    ScriptedRepository repository;
    scriptAll(repository);
    scriptLookups(repository.cached());
    // PED-9 exists only in the cache, and PED-1 and PED-3 only in the live answer, so the codes
    // shown tell which source they came from.
    repository.cached().answer(kRequests, Json::array({request(9, "analysis", "Do Cache", 101)}));
    repository.hold(kRequests);
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    // Connected before load(), so the counts below include the signals raised while the load
    // starts.
    QSignalSpy changed(&controller, &CreditStagesController::changed);

    auto running = controller.load();
    QCOMPARE(codesOf(controller.cases()), QStringList{QStringLiteral("PED-9")});
    QCOMPARE(flagsOf(controller), (Flags{false, true, std::nullopt}));
    // Two signals are raised before load() returns, with the server's answer still held; applying
    // that answer raises the third.
    QCOMPARE(changed.count(), 2);

    QVERIFY(repository.release(kRequests));
    await(std::move(running));
    QCOMPARE(codesOf(controller.cases()), (QStringList{QStringLiteral("PED-1"), QStringLiteral("PED-3")}));
    QCOMPARE(flagsOf(controller), (Flags{false, false, std::nullopt}));
    QCOMPARE(changed.count(), 3);
}

// Holds every path, so a load that waited for one answer before sending the next read would show a
// single read here instead of five.
void CreditStagesControllerTest::fiveReadsRunTogether()
{
    ScriptedRepository repository;
    scriptAll(repository);
    const QStringList paths{kRequests, kClients, kUsers, kAccounts, kProducts};
    for (const QString &path : paths)
        repository.hold(path);
    CreditStagesController controller(repository, QStringLiteral("financing"));
    auto running = controller.load();
    // The cache pass missed; all five live reads are out before any answer.
    QCOMPARE(repository.reads(), paths);
    QCOMPARE(repository.waiting(), 5);
    // Releases in reverse order, with the cases last, to show that each answer reaches its own
    // list even when they arrive in another order than they were asked for.
    for (auto path = paths.crbegin(); path != paths.crend(); ++path)
        QVERIFY(repository.release(*path));
    await(std::move(running));
    QCOMPARE(codesOf(controller.cases()), QStringList{QStringLiteral("PED-2")});
}

// Each row names a page, the path its cases come from and the codes it should list. The request
// pages here each pick one stage: financing takes documentation, credit-approval takes committee
// and credit-authorization takes approved. The two loan pages read kLoans instead.
void CreditStagesControllerTest::pagesListTheirStages_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("casesPath");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("financing") << QStringLiteral("financing") << kRequests << QStringList{QStringLiteral("PED-2")};
    QTest::newRow("committee") << QStringLiteral("credit-approval") << kRequests
                               << QStringList{QStringLiteral("PED-5")};
    QTest::newRow("authorisation") << QStringLiteral("credit-authorization") << kRequests
                                   << QStringList{QStringLiteral("PED-4")};
    // Lists the active, paid and overdue loans and leaves out the cancelled CRE-14.
    QTest::newRow("status lists loans") << QStringLiteral("credit-status") << kLoans
                                        << QStringList{QStringLiteral("CRE-11"), QStringLiteral("CRE-12"),
                                                       QStringLiteral("CRE-13")};
    // Leaves out the paid CRE-12 as well as the cancelled CRE-14.
    QTest::newRow("restructuring lists open loans")
        << QStringLiteral("credit-restructuring") << kLoans
        << QStringList{QStringLiteral("CRE-11"), QStringLiteral("CRE-13")};
}

void CreditStagesControllerTest::pagesListTheirStages()
{
    QFETCH(QString, stage);
    QFETCH(QString, casesPath);
    QFETCH(QStringList, codes);
    ScriptedRepository repository;
    scriptAll(repository);
    // One loan per status, so each code left out of a row points to one status rule. The request
    // pages are given this answer too but do not list it.
    repository.answer(kLoans, Json::array({Json{{"id", uuidText(11)}, {"code", "CRE-11"}, {"status", "active"}},
                                           Json{{"id", uuidText(12)}, {"code", "CRE-12"}, {"status", "paid"}},
                                           Json{{"id", uuidText(13)}, {"code", "CRE-13"}, {"status", "overdue"}},
                                           Json{{"id", uuidText(14)}, {"code", "CRE-14"}, {"status", "cancelled"}}}));
    CreditStagesController controller(repository, stage);
    await(controller.load());
    // The cases are asked for before the lookup lists, so the first read shows which source the
    // page uses.
    QCOMPARE(repository.reads().first(), casesPath);
    QCOMPARE(codesOf(controller.cases()), codes);
    // Every listed record is kept by id, listed or not.
    QCOMPARE(controller.rawCases().size(), casesPath == kLoans ? 4 : 5);
}

// Both loads are held on the same path, so the test can let the later one finish first. That is
// the order in which a stale answer could overwrite a fresh one.
void CreditStagesControllerTest::twoQuickLoadsApplyOnlyTheSecond()
{
    ScriptedRepository repository;
    scriptAll(repository);
    repository.hold(kRequests);
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    QSignalSpy changed(&controller, &CreditStagesController::changed);
    auto first = controller.load();

    repository.answer(kRequests, Json::array({request(7, "analysis", "Nova Cliente", 101)}));
    repository.hold(kRequests);
    auto second = controller.load();
    QCOMPARE(controller.generation(), 2);

    // releaseNewest() frees the second load's read and leaves the first one waiting; the plain
    // release() further down then frees that older read.
    QVERIFY(repository.releaseNewest(kRequests));
    await(std::move(second));
    QCOMPARE(codesOf(controller.cases()), QStringList{QStringLiteral("PED-7")});
    QCOMPARE(flagsOf(controller), (Flags{false, false, std::nullopt}));
    // Taken once the second load has settled, so any later signal must come from the first.
    const int afterSecond = changed.count();

    // The overtaken load ends later and touches nothing.
    QVERIFY(repository.release(kRequests));
    await(std::move(first));
    QCOMPARE(codesOf(controller.cases()), QStringList{QStringLiteral("PED-7")});
    QCOMPARE(changed.count(), afterSecond);
}

void CreditStagesControllerTest::disposalDuringALoadAppliesNothing()
{
    ScriptedRepository repository;
    scriptAll(repository);
    // The other four reads have answered and this one is still missing, so the load holds most of
    // its data when the controller is disposed.
    repository.hold(kProducts);
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    QSignalSpy changed(&controller, &CreditStagesController::changed);
    auto running = controller.load();
    // Signals raised by the start of the load are expected; the check at the end is that no more
    // follow.
    const int before = changed.count();
    controller.dispose();
    QVERIFY(controller.disposed());
    QVERIFY(repository.release(kProducts));
    await(std::move(running));
    QVERIFY(controller.cases().isEmpty());
    // Loading stays on because a load that ends after dispose() does not touch the flags, not even
    // to clear them.
    QVERIFY(controller.loading());
    QCOMPARE(changed.count(), before);
}

// The repository outlives the controller, so the held read can still answer and wake the load. The
// load must then end without an error of its own.
void CreditStagesControllerTest::controllerDeletedDuringALoad()
{
    ScriptedRepository repository;
    scriptAll(repository);
    repository.hold(kClients);
    auto controller = std::make_unique<CreditStagesController>(repository, QStringLiteral("financing"));
    auto running = controller->load();
    controller.reset();
    // The load wakes up to a controller that is gone and touches nothing.
    QVERIFY(repository.release(kClients));
    QVERIFY(await(std::move(running)).ok());
}

void CreditStagesControllerTest::failedReadKeepsTheOldLists()
{
    ScriptedRepository repository;
    scriptAll(repository);
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    await(controller.load());
    const QStringList authorizers = controller.authorizers();

    // These two reads succeed with empty lists, so applying them despite the failed accounts read
    // would show up as lost cases or authorizers.
    repository.answer(kRequests, Json::array());
    repository.answer(kUsers, Json::array());
    repository.fail(kAccounts, QStringLiteral("Sem resposta do servidor."), 0);
    // A failure can be held like an answer, which gives time to see the refreshing state before
    // the error arrives.
    repository.hold(kAccounts);
    auto running = controller.load();
    // The first load left data on screen, so this one counts as refreshing and not loading, and no
    // error shows while it runs.
    QCOMPARE(flagsOf(controller), (Flags{false, true, std::nullopt}));
    QVERIFY(repository.release(kAccounts));
    await(std::move(running));
    QCOMPARE(codesOf(controller.cases()), (QStringList{QStringLiteral("PED-1"), QStringLiteral("PED-3")}));
    QCOMPARE(controller.authorizers(), authorizers);
    QCOMPARE(flagsOf(controller), (Flags{false, false, QStringLiteral("Sem resposta do servidor.")}));

    // The next good load clears the error.
    scriptLookups(repository);
    await(controller.load());
    QCOMPARE(flagsOf(controller), (Flags{false, false, std::nullopt}));
    // scriptLookups() repairs the accounts and users but not the cases, so the empty list scripted
    // earlier is what this load applies.
    QVERIFY(controller.cases().isEmpty());
}

// The requests answer is good, yet no case may appear: one answer of the wrong shape stops the
// whole load from applying.
void CreditStagesControllerTest::answerOutOfShapeFailsTheLoad()
{
    ScriptedRepository repository;
    scriptRequests(repository);
    repository.answer(kClients, Json::array());
    // An object without a list inside, unlike the accounts answer in scriptLookups, which is an
    // object that wraps one.
    repository.answer(kUsers, Json{{"name", "não é lista"}});
    repository.answer(kAccounts, Json::array());
    repository.answer(kProducts, Json::array());
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    await(controller.load());
    QVERIFY(controller.cases().isEmpty());
    // The text form as raised, kind included: the screen picks the words.
    QVERIFY(controller.error().value_or(QString()).startsWith(QStringLiteral("FormatException: ")));
}

// A selection survives a refresh as long as its case is still listed on the page, and is cleared
// otherwise.
void CreditStagesControllerTest::refreshDropsACaseThatMovedOn()
{
    ScriptedRepository repository;
    scriptAll(repository);
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    await(controller.load());
    controller.setSelected(controller.cases().at(1));   // PED-3

    // PED-1 moved on: the selection of PED-3 survives.
    repository.answer(kRequests, Json::array({request(1, "committee", "Ana Mussa", 101),
                                              request(3, "analysis", "Rui Langa", 102)}));
    await(controller.load());
    QCOMPARE(codesOf(controller.cases()), QStringList{QStringLiteral("PED-3")});
    // PED-3 was second in the old list and is first in the new one, so the selection follows the
    // case and not its position.
    QCOMPARE(controller.selected().value().code, QStringLiteral("PED-3"));

    // Now PED-3 moves on too: nothing stays selected.
    repository.answer(kRequests, Json::array({request(3, "committee", "Rui Langa", 102),
                                              request(6, "analysis", "Zito Cossa", 103)}));
    await(controller.load());
    QCOMPARE(codesOf(controller.cases()), QStringList{QStringLiteral("PED-6")});
    // PED-3 is still in the answer, but in committee. What counts is whether the page lists the
    // case, not whether the server returned it.
    QVERIFY(!controller.selected().has_value());
}

// changeStage() starts a load by itself. Until that load answers, the new stage name stands beside
// the old page's cases, so code that reads both in this window must expect a mismatch.
void CreditStagesControllerTest::changeStageKeepsCasesUntilTheNewAnswers()
{
    ScriptedRepository repository;
    scriptAll(repository);
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    await(controller.load());
    controller.setSelected(controller.cases().first());

    // The hold must be in place before changeStage(), because the read goes out inside that call.
    repository.hold(kRequests);
    controller.changeStage(QStringLiteral("credit-approval"));
    QCOMPARE(controller.stage(), QStringLiteral("credit-approval"));
    QCOMPARE(codesOf(controller.cases()), (QStringList{QStringLiteral("PED-1"), QStringLiteral("PED-3")}));
    QCOMPARE(flagsOf(controller), (Flags{false, true, std::nullopt}));

    QVERIFY(repository.release(kRequests));
    // The test has no running load to await here, so it runs the event loop until refreshing goes
    // off.
    QTRY_VERIFY(!controller.refreshing());
    QCOMPARE(codesOf(controller.cases()), QStringList{QStringLiteral("PED-5")});
    // PED-1 was selected on the old page and is not listed on this one, so the selection is
    // dropped.
    QVERIFY(!controller.selected().has_value());
}

// Checks how the raw records of scriptLookups() turn into choices: names are trimmed, and entries
// with a blank name or an unusable id are left out.
void CreditStagesControllerTest::lookups()
{
    ScriptedRepository repository;
    scriptAll(repository);
    CreditStagesController controller(repository, QStringLiteral("financing"));
    await(controller.load());

    // Names repeat here, one for each usable client, so this list alone cannot tell the two Rui
    // Langa apart.
    QCOMPARE(controller.clientNames(),
             (QStringList{QStringLiteral("Ana Mussa"), QStringLiteral("Rui Langa"), QStringLiteral("Rui Langa")}));
    // When two clients share a name the later record wins: 105 replaces 102. That is why the map
    // has two entries for three names.
    QCOMPARE(controller.clientIdsByName().value(QStringLiteral("Rui Langa")), uuid(105));
    QCOMPARE(controller.clientIdsByName().value(QStringLiteral("Ana Mussa")), uuid(101));
    QCOMPARE(controller.clientIdsByName().size(), 2);
    // The raw list keeps all five records, including the two that are not offered as choices.
    QCOMPARE(controller.clients().size(), 5);
    // Pairs each id with a label, so both Rui Langa can be picked. The code is added when there is
    // one; 105 has none and shows the name alone.
    const CreditStagesController::LabelledIds clientOptions{{uuid(101), QStringLiteral("Ana Mussa · CLI-101")},
                                                              {uuid(102), QStringLiteral("Rui Langa · CLI-102")},
                                                              {uuid(105), QStringLiteral("Rui Langa")}};
    QCOMPARE(controller.clientOptions(), clientOptions);

    // The role follows the name when there is one, and the user with a blank name is dropped.
    QCOMPARE(controller.authorizers(),
             (QStringList{QStringLiteral("Marta Sitoe · manager"), QStringLiteral("Paulo Nhantumbo")}));

    // The currency is added when present. The second id comes from the nested account object, and
    // the entry without a UUID is gone.
    const CreditStagesController::LabelledIds expected{{uuid(201), QStringLiteral("Caixa · MZN")},
                                                         {uuid(202), QStringLiteral("BCI")}};
    QCOMPARE(controller.accounts(), expected);

    // Antigo is dropped for active false, while the product without the field stays and is handed
    // out as the server sent it.
    QCOMPARE(controller.products().size(), std::size_t(2));
    QCOMPARE(controller.products().at(1), (Json{{"name", "Sem bandeira"}}));
}

// The status filter compares the label shown to the user, not the server's stage value. The search
// ignores case and outer spaces and looks at client name and code.
void CreditStagesControllerTest::visibleFiltersByLabelAndSearch()
{
    ScriptedRepository repository;
    scriptAll(repository);
    CreditStagesController controller(repository, QStringLiteral("other-page"));   // lists every status
    await(controller.load());
    QCOMPARE(controller.visible().size(), 5);

    controller.setStatusFilter(QStringLiteral("Em análise"));
    controller.setSearch(QStringLiteral("  RUI LANGA "));
    // Em análise alone matches PED-1 and PED-3, and the search alone matches PED-2 and PED-3; a
    // case must pass both, which leaves PED-3.
    QCOMPARE(codesOf(controller.visible()), QStringList{QStringLiteral("PED-3")});

    controller.setStatusFilter(QStringLiteral("Todos"));
    QCOMPARE(codesOf(controller.visible()), (QStringList{QStringLiteral("PED-2"), QStringLiteral("PED-3")}));

    controller.setSearch(QStringLiteral("ped-5"));   // by code
    QCOMPARE(codesOf(controller.visible()), QStringList{QStringLiteral("PED-5")});

    // Both filters are set at this point, since the ped-5 search is still there, so clearFilters()
    // has to reset the two.
    controller.setStatusFilter(QStringLiteral("Aprovado"));
    controller.clearFilters();
    QCOMPARE(controller.statusFilter(), QStringLiteral("Todos"));
    QCOMPARE(controller.search(), QString());
    QCOMPARE(controller.visible().size(), 5);
}

void CreditStagesControllerTest::disbursementOffersOnlyApprovedCases()
{
    ScriptedRepository repository;
    scriptAll(repository);
    CreditStagesController other(repository, QStringLiteral("other-page"));
    await(other.load());
    QCOMPARE(other.stageProcesses().size(), 5);
    QCOMPARE(other.stageProcesses().first(), QStringLiteral("PED-1 · Ana Mussa"));

    // The disbursement page offers approved cases only.
    CreditStagesController disbursement(repository, QStringLiteral("other-page"));
    // Loads all five cases on another page first, so the single case seen later is due to the
    // change of page.
    await(disbursement.load());
    disbursement.changeStage(QStringLiteral("credit-disbursement"));
    // No read is held, so the new page's cases are already in place when changeStage() returns.
    QCOMPARE(disbursement.cases().size(), 1);
    QCOMPARE(disbursement.stageProcesses(), QStringList{QStringLiteral("PED-4 · Ana Mussa")});
    QCOMPARE(codesOf(disbursement.disbursementEligibleCases()), QStringList{QStringLiteral("PED-4")});
}

// The client and the case record come from what the controller already holds; the installments are
// read from the server when asked for.
void CreditStagesControllerTest::clientOfAndDebtConfession()
{
    ScriptedRepository repository;
    scriptAll(repository);
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    await(controller.load());
    const CreditCase held = controller.cases().first();

    // clientOf() returns the record as the server sent it, so the name keeps its spaces here
    // although the choice lists trim it.
    QCOMPARE(controller.clientOf(held).value(), client(101, " Ana Mussa "));
    const QString installments = QStringLiteral("/loans/") + held.id + QStringLiteral("/installments");
    repository.answer(installments, Json::array({Json{{"number", 1}}}));
    const DebtConfession confession = *await(controller.debtConfession(held)).value;
    QCOMPARE(confession.client, client(101, " Ana Mussa "));
    // creditCase is likewise the full raw request, with fields such as version that a rebuilt
    // record could lose.
    QCOMPARE(confession.creditCase, request(1, "analysis", "Ana Mussa", 101));
    QCOMPARE(confession.installments.size(), std::size_t(1));

    // A case the controller does not hold: fallbacks, and no client.
    CreditCase unknown = held;
    unknown.id = uuid(99);
    unknown.clientName = QStringLiteral("Cliente Antigo");
    QVERIFY(!controller.clientOf(unknown).has_value());
    // Fallbacks cover a case that is not held, not a failed read: the 404 reaches the caller as
    // the result's API status.
    repository.fail(QStringLiteral("/loans/") + uuid(99) + QStringLiteral("/installments"),
                    QStringLiteral("Crédito não encontrado."), 404);
    QCOMPARE(await(controller.debtConfession(unknown)).apiStatus(), 404);
    repository.answer(QStringLiteral("/loans/") + uuid(99) + QStringLiteral("/installments"), Json::array());
    const DebtConfession fallback = *await(controller.debtConfession(unknown)).value;
    // Without a held record the client is reduced to the name on the case, and the case to its id.
    QCOMPARE(fallback.client, (Json{{"name", "Cliente Antigo"}}));
    QCOMPARE(fallback.creditCase, (Json{{"id", uuidText(99)}}));
}

// A profile joins the client record that is already loaded with the client's loans, their
// installments and the risk rating, which are read on demand.
void CreditStagesControllerTest::creditProfileOfAHeldClient()
{
    ScriptedRepository repository;
    scriptAll(repository);
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"), m_clock);
    await(controller.load());
    // Lets the later checks look at just the reads made for a profile.
    const int readsAfterLoad = repository.reads().size();

    CreditCase unknown = controller.cases().first();
    // A copy of a held case with another id. Getting no profile, although the client name still
    // matches, shows that the lookup goes by case id.
    unknown.id = uuid(99);
    QCOMPARE(*await(controller.creditProfile(unknown)).value, std::nullopt);
    // A case that is not held costs no server call.
    QCOMPARE(repository.reads().size(), readsAfterLoad);

    const QString loans = QStringLiteral("/loans?limit=100&offset=0&clientId=") + uuid(101);
    // The loan id is put into the installments path as it stands, so it need not be a UUID.
    repository.answer(loans, Json::array({Json{{"id", "L-1"}, {"client_id", uuidText(101)}, {"balance_cents", 5000}}}));
    repository.answer(QStringLiteral("/loans/L-1/installments"),
                      Json::array({Json{{"principal_cents", 5000}, {"paid_cents", 0}, {"due_date", "2026-12-01"}}}));
    repository.answer(QStringLiteral("/clients/") + uuid(101) + QStringLiteral("/risk"),
                      Json{{"label", "Regular"}, {"score", 55}, {"reasons", Json::array({"Uma prestação em atraso"})}});
    const std::optional<ClientCreditProfile> profile = *await(controller.creditProfile(controller.cases().first())).value;
    QVERIFY(profile.has_value());
    QCOMPARE(profile->monthlyIncomeCents, 4000000);
    QCOMPARE(profile->obligationsCents, 5000);
    // Built from the risk answer: the label, the score out of 100, then the reason.
    QCOMPARE(profile->history, QStringLiteral("Regular (55/100) · Uma prestação em atraso"));
    // The income needed no read of its own, as it comes from the client list. The three reads go
    // out in this order: loans, then that loan's installments, then risk.
    QCOMPARE(repository.reads().mid(readsAfterLoad),
             (QStringList{loans, QStringLiteral("/loans/L-1/installments"),
                          QStringLiteral("/clients/") + uuid(101) + QStringLiteral("/risk")}));
}

QTEST_GUILESS_MAIN(CreditStagesControllerTest)
#include "credit_stages_controller_test.moc"
