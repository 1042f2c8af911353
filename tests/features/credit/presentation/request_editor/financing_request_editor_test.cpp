/*
 * Checks the financing request editor against a scripted repository, with no server involved. Two
 * routes are used: openFinancingRequestEditor with queued dialog steps covers the whole path from
 * opening to the write, the result dialog and the reload, while a FinancingRequestDialog built
 * directly lets a test call submit() and read field messages. A Fixture holds the canned answers,
 * the dialogs, the parent widget and the controller, and it must be loaded before the editor has
 * clients and products to offer. Tests then compare recorded reads and writes, so they pin the
 * exact requests sent as well as the texts shown.
 */
#include "core/domain/json_reading.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/credit_screen_reads.h"
#include "features/credit/presentation/request_editor/financing_request_dialog.h"
#include "features/credit/presentation/request_editor/financing_request_editor.h"

#include "support/await.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_repository.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

// Lets Json be a column type in the data-driven tests. It has to stand at global scope, before the
// first addColumn<Json>.
Q_DECLARE_METATYPE(Json)

using namespace credit_testing;

namespace {

// The same path is used to script an answer and to look it up among the recorded reads, so both
// must be built here in one way.
QString riskPath(int client)
{
    return QStringLiteral("/clients/") + uuid(client) + QStringLiteral("/risk");
}

Json client(int number, const char *name, const char *code)
{
    return Json{{"id", uuidText(number)}, {"name", name}, {"code", code}};
}

// Two namesakes, told apart by their codes.
Json clients()
{
    // The order matters: 102 comes before 103 under one name, so a lookup by name that keeps the
    // last entry finds the wrong client for the request below.
    return Json::array({client(101, "Ana Machava", "CLI-1"), client(102, "Rui Langa", "CLI-7"),
                        client(103, "Rui Langa", "CLI-9")});
}

// Carries both tiers and an annual rate. The editor's rate line uses the tiers when there are any,
// so the 36 % never shows in these tests.
Json monthlyProduct()
{
    return Json{{"id", uuidText(301)},          {"name", "Crédito PME"}, {"active", true},
                {"term_unit", "months"},        {"min_months", 1},       {"max_months", 12},
                {"annual_rate_bps", 3600},      {"rate_period", "annual"},
                {"rate_tiers", Json::array({Json{{"upTo", 3}, {"rateBps", 1500}}, Json{{"upTo", 6}, {"rateBps", 2500}}})}};
}

// The term is entered in weeks but limited in days. Only whole weeks inside the limits count: 10
// days rounds up to 2 weeks and 90 days rounds down to 12. It has no tiers, so its annual rate of
// 12 % is what is shown.
Json weeklyProduct()
{
    return Json{{"id", uuidText(302)},   {"name", "Crédito Rápido"}, {"active", true}, {"term_unit", "weeks"},
                {"min_term_days", 10},   {"max_term_days", 90},      {"annual_rate_bps", 1200}};
}

Json products()
{
    return Json::array({monthlyProduct(), weeklyProduct()});
}

// An open request of the first of the two namesakes, for 12.500,00 over 6 months. Its version 4
// must come back unchanged in the body of a correction.
Json documentationRequest()
{
    return Json{{"id", uuidText(501)},         {"code", "PED-2026-000012"}, {"stage", "documentation"},
                {"client_id", uuidText(102)},  {"client_name", "Rui Langa"}, {"product_id", uuidText(301)},
                {"product_name", "Crédito PME"}, {"amount_cents", 1250000},  {"months", 6},
                {"reason", "Stock de Natal"},  {"version", 4}};
}

// The controller and its surroundings for one test. Constructing it only scripts the answers;
// nothing counts as loaded until load() is called, which one test uses to see the editor refuse.
struct Fixture
{
    explicit Fixture(Json clientList = clients(), Json productList = products(),
                     Json requests = Json::array({documentationRequest()}))
        : screen(std::make_unique<QWidget>()), controller(repository, QStringLiteral("financing"))
    {
        // All five lists get an answer up front, and a test can replace one later and load again
        // to simulate changed data.
        repository.answer(kRequests, requests);
        repository.answer(kClients, clientList);
        repository.answer(kUsers, Json::array());
        repository.answer(kAccounts, Json::array());
        repository.answer(kProducts, productList);
        screen->resize(1024, 768);
    }

    // Also serves as a reload: it reads whatever the repository answers at that moment.
    void load() { QVERIFY(await(controller.load()).ok()); }

    FinancingEditorScreen editorScreen()
    {
        return FinancingEditorScreen{&controller, repository, dialogs, screen.get()};
    }

    QList<ScriptedRepository::Write> writes() const { return repository.writes(); }
    // Counts reads of the product list as a sign that the screen's lists were loaded again.
    int productReads() const { return int(repository.reads().count(kProducts)); }

    // The editor of a new request over the screen, offering `clientEntries`,
    // with `initial` in its fields.
    std::unique_ptr<FinancingRequestDialog> newRequestEditor(
        FinancingRequestDialog::Values initial,
        QList<financing_request::ClientEntry> clientEntries = {{uuid(101), QStringLiteral("Ana Machava · CLI-1")}})
    {
        // The dialog is owned by the returned pointer but has the fixture's screen as parent.
        // Declare it after the Fixture, so that it is destroyed first and the parent doesn't
        // delete it as well.
        return std::make_unique<FinancingRequestDialog>(repository, dialogs, &controller, std::move(clientEntries),
                                                        std::move(initial), QStringLiteral("Novo financiamento"),
                                                        false, screen.get());
    }

    // The controller is built on the repository, so the repository is declared before it and
    // outlives it.
    ScriptedRepository repository;
    ScriptedDialogService dialogs;
    // A pointer rather than a plain member, so that a test can destroy the screen while the editor
    // is open.
    std::unique_ptr<QWidget> screen;
    CreditStagesController controller;
};

struct Result
{
    QString title;
    QString message;
};

// Reads the result dialog and closes it.
std::vector<ScriptedDialogService::Step> readResult(Result *result)
{
    // The labels are copied out before the click, since the dialog may not be read once it is
    // closed. The Result must outlive the awaited editor call.
    return {[result](QDialog &dialog) {
                result->title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"))->text();
                result->message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"))->text();
            },
            steps::click(QStringLiteral("resultCloseButton"))};
}

ScriptedDialogService::Step writeNotes(const QString &text)
{
    // The text is captured by value because the step runs after this function has returned. It
    // replaces the notes as a whole instead of adding to them.
    return [text](QDialog &dialog) {
        dialog.findChild<QPlainTextEdit *>(QStringLiteral("financingNotesInput"))->setPlainText(text);
    };
}

template<typename T>
T *child(QWidget &parent, const char *name)
{
    // The search covers nested children too. A wrong name stops at the assertion with that name
    // instead of failing later on a null pointer.
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT_X(found, "child", name);
    return found;
}

QString failuresOf(const ScriptedDialogService &dialogs)
{
    return dialogs.failures().join(u'\n');
}

} // namespace

class FinancingRequestEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesToOpenWithoutItsData_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<Json>("clientList");
        QTest::addColumn<Json>("productList");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // The lists are complete here; only the missing load makes the editor refuse, and the
        // message asks the user to wait rather than to register anything.
        QTest::newRow("still loading") << false << clients() << products() << "Dados a carregar"
                                       << "Os clientes e produtos de crédito ainda estão a ser carregados. Aguarde "
                                          "alguns instantes e tente novamente.";
        const QString missing = QStringLiteral("É necessário cadastrar um cliente e um produto de crédito activo.");
        // The clients are fine and the one product is inactive, so it doesn't count as something
        // to lend from.
        QTest::newRow("no active product")
            << true << clients() << Json::array({Json{{"id", uuidText(309)}, {"name", "Antigo"}, {"active", false}}})
            << "Dados indisponíveis" << missing;
        // The id "42" is not a UUID, so this client can't be offered, and the result is the same
        // as having no client at all.
        QTest::newRow("no client with an identifier")
            << true << Json::array({Json{{"id", "42"}, {"name", "Sem Identificador"}}}) << products()
            << "Dados indisponíveis" << missing;
    }
    void refusesToOpenWithoutItsData()
    {
        QFETCH(bool, loaded);
        QFETCH(Json, clientList);
        QFETCH(Json, productList);
        QFETCH(QString, title);
        QFETCH(QString, message);
        Fixture f(clientList, productList);
        if (loaded)
            f.load();
        Result result;
        f.dialogs.expect(QStringLiteral("resultDialog"), readResult(&result));
        QVERIFY(await(openFinancingRequestEditor(f.editorScreen(), std::nullopt)).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(failuresOf(f.dialogs)));
        // The result dialog is the only one shown, which proves that the editor itself never
        // opened.
        QCOMPARE(f.dialogs.shown(), QStringList{QStringLiteral("resultDialog")});
        QCOMPARE(result.title, title);
        QCOMPARE(result.message, message);
        QVERIFY(f.writes().isEmpty());
    }

    void createsARequestOfAMonthlyProduct()
    {
        Fixture f;
        f.load();
        QString title;
        QString chosenProduct;
        // The preselected product is read before another is chosen. The product step comes before
        // the term because a product change empties the term field.
        f.dialogs.expect(QStringLiteral("financingRequestEditor"),
                         {[&](QDialog &dialog) {
                              title = child<QLabel>(dialog, "financingEditorTitle")->text();
                              chosenProduct = child<QComboBox>(dialog, "financingProductInput")->currentData().toString();
                          },
                          steps::choose(QStringLiteral("financingProductInput"), uuid(301)),
                          steps::type(QStringLiteral("financingAmountInput"), QStringLiteral("12500")),
                          steps::type(QStringLiteral("financingTermInput"), QStringLiteral("6")),
                          writeNotes(QStringLiteral("  Stock para a época festiva ")),
                          steps::click(QStringLiteral("financingSave"))});
        Result result;
        f.dialogs.expect(QStringLiteral("resultDialog"), readResult(&result));
        // Taken after the first load, so the difference at the end counts only what saving caused.
        const int readsBefore = f.productReads();
        QVERIFY(await(openFinancingRequestEditor(f.editorScreen(), std::nullopt)).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(failuresOf(f.dialogs)));
        QCOMPARE(title, QStringLiteral("Novo financiamento"));
        // The quick-credit product comes first, whatever the server's order.
        QCOMPARE(chosenProduct, uuid(302));
        QCOMPARE(f.writes().size(), 1);
        QCOMPARE(f.writes().first().method, QStringLiteral("POST"));
        QCOMPARE(f.writes().first().path, QStringLiteral("/requests"));
        // The amount goes out in cents (12500 × 100 = 1250000) and the notes without their outer
        // blanks. A monthly product sends months alone, with no termDays.
        QCOMPARE(f.writes().first().body, (Json{{"clientId", uuidText(101)}, {"productId", uuidText(301)},
                                                {"amountCents", 1250000}, {"months", 6},
                                                {"reason", "Stock para a época festiva"}}));
        QCOMPARE(f.productReads(), readsBefore + 1); // the screen's lists were read again
        QCOMPARE(result.title, QStringLiteral("Processo guardado"));
        QCOMPARE(result.message, QStringLiteral("Processo confirmado pelo servidor."));
    }

    void aWeeklyTermIsSentInDays()
    {
        Fixture f;
        f.load();
        // No product is chosen: the weekly one is preselected, as is the first client.
        f.dialogs.expect(QStringLiteral("financingRequestEditor"),
                         {steps::type(QStringLiteral("financingAmountInput"), QStringLiteral("5000")),
                          steps::type(QStringLiteral("financingTermInput"), QStringLiteral("4")),
                          steps::click(QStringLiteral("financingSave"))});
        Result result;
        f.dialogs.expect(QStringLiteral("resultDialog"), readResult(&result));
        QVERIFY(await(openFinancingRequestEditor(f.editorScreen(), std::nullopt)).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(failuresOf(f.dialogs)));
        QCOMPARE(f.writes().size(), 1);
        // No notes: no reason.
        QCOMPARE(f.writes().first().body, (Json{{"clientId", uuidText(101)}, {"productId", uuidText(302)},
                                                {"amountCents", 500000}, {"months", 1}, {"termDays", 28}}));
    }

    void checksTheFormBeforeItCloses()
    {
        Fixture f;
        f.load();
        // All five values are empty, so nothing is preselected and each check has something to
        // report.
        const auto editor = f.newRequestEditor({QString(), QString(), QString(), QString(), QString()});
        FinancingRequestDialog &dialog = *editor;
        dialog.submit();
        QVERIFY(!dialog.isVisible() && dialog.result() != QDialog::Accepted);
        // One submit reports every field at once instead of stopping at the first problem.
        QCOMPARE(dialog.messageOf(QStringLiteral("client")), QStringLiteral("Seleccione um cliente válido."));
        QCOMPARE(dialog.messageOf(QStringLiteral("product")), QStringLiteral("Seleccione o produto de crédito."));
        QCOMPARE(dialog.messageOf(QStringLiteral("amount")), QStringLiteral("Montante inválido."));
        QCOMPARE(dialog.messageOf(QStringLiteral("term")), QStringLiteral("Prazo inválido."));

        dialog.chooseClient(uuid(101));
        auto *product = child<QComboBox>(dialog, "financingProductInput");
        // The product is set before the term is typed, since changing it clears the term and
        // decides its unit and limits.
        product->setCurrentIndex(product->findData(uuid(302)));
        auto *term = child<QLineEdit>(dialog, "financingTermInput");
        // 13 weeks are 91 days, one more than the product's 90, so this is the first value above
        // the range.
        QTest::keyClicks(term, QStringLiteral("13"));
        QTest::keyClicks(child<QLineEdit>(dialog, "financingAmountInput"), QStringLiteral("1000"));
        dialog.submit();
        // The second submit clears the messages of the fields that are now right and leaves only
        // the term's.
        QCOMPARE(dialog.messageOf(QStringLiteral("client")), QString());
        QCOMPARE(dialog.messageOf(QStringLiteral("product")), QString());
        QCOMPARE(dialog.messageOf(QStringLiteral("amount")), QString());
        QCOMPARE(dialog.messageOf(QStringLiteral("term")), QStringLiteral("Use um prazo entre 2 e 12 semanas."));
        QVERIFY(dialog.result() != QDialog::Accepted);

        term->clear();
        QTest::keyClicks(term, QStringLiteral("12"));
        dialog.submit();
        // 12 weeks, or 84 days, is the upper limit and is itself allowed.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.values().term, QStringLiteral("12"));
        // The typed 1000 comes back in display format, so callers of values() must expect
        // separators and two decimals.
        QCOMPARE(dialog.values().amount, QStringLiteral("1.000,00"));
    }

    void theRateLineFollowsTheTermAndAProductChangeEmptiesIt()
    {
        Fixture f;
        f.load();
        const auto editor = f.newRequestEditor({uuid(101), uuid(301), QString(), QString(), QString()});
        FinancingRequestDialog &dialog = *editor;
        auto *term = child<QLineEdit>(dialog, "financingTermInput");
        auto *rate = child<QLabel>(dialog, "financingRateLine");
        // Without a term no tier can be singled out, so the line lists them all.
        QCOMPARE(rate->text(), QStringLiteral("Taxas por prazo: até 3 meses: 15.00% · até 6 meses: 25.00%"));
        QCOMPARE(child<QLabel>(dialog, "financingTermLabel")->text(), QStringLiteral("Prazo (meses)"));
        QCOMPARE(term->placeholderText(), QStringLiteral("1–12"));

        QTest::keyClicks(term, QStringLiteral("3"));
        // A tier's limit belongs to that tier: 3 months still gets 15 %, and 4 months below is the
        // first to get 25 %.
        QCOMPARE(rate->text(), QStringLiteral("Taxa aplicada: 15.00% no período (escalão até 3 meses)"));
        // Removes the 3 first; otherwise the field would read 34.
        QTest::keyClick(term, Qt::Key_Backspace);
        QTest::keyClicks(term, QStringLiteral("4"));
        QCOMPARE(rate->text(), QStringLiteral("Taxa aplicada: 25.00% no período (escalão até 6 meses)"));

        auto *product = child<QComboBox>(dialog, "financingProductInput");
        product->setCurrentIndex(product->findData(uuid(302)));
        // The number typed meant months, and under the new product it would be taken as weeks, so
        // it is dropped with the change.
        QCOMPARE(term->text(), QString());
        QCOMPARE(child<QLabel>(dialog, "financingTermLabel")->text(), QStringLiteral("Prazo (semanas)"));
        QCOMPARE(term->placeholderText(), QStringLiteral("2–12"));
        // The product without tiers falls back to its annual rate: 1200 basis points are 12.00%.
        QCOMPARE(rate->text(), QStringLiteral("Taxa do produto: 12.00% anual"));
    }

    // A reload while the editor is open updates the drop-down in place; what
    // the user is typing stays.
    void aReloadRefreshesTheProductsInPlace()
    {
        Fixture f;
        f.load();
        const auto editor = f.newRequestEditor({uuid(101), uuid(301), QString(), QString(), QString()});
        FinancingRequestDialog &dialog = *editor;
        auto *term = child<QLineEdit>(dialog, "financingTermInput");
        QTest::keyClicks(term, QStringLiteral("5"));
        // The same id under a new name, so the test can tell whether the editor follows the id or
        // the text.
        Json renamed = monthlyProduct();
        renamed["name"] = "Crédito PME Plus";
        // The weekly product disappears as well. The chosen product moves from second place to
        // first, so a selection kept by index would be lost.
        f.repository.answer(kProducts, Json::array({renamed}));
        f.load();
        auto *product = child<QComboBox>(dialog, "financingProductInput");
        QCOMPARE(product->count(), 1);
        QCOMPARE(product->itemText(0), QStringLiteral("Crédito PME Plus"));
        QCOMPARE(product->currentData().toString(), uuid(301));
        // Refilling the drop-down must not count as a product change, which would have emptied the
        // term.
        QCOMPARE(term->text(), QStringLiteral("5"));

        // The chosen product withdrawn: no value, and the check says so.
        f.repository.answer(kProducts, Json::array({weeklyProduct()}));
        f.load();
        // The editor doesn't fall back to the first remaining product; the user would otherwise
        // save a request for one they never chose.
        QCOMPARE(product->currentIndex(), -1);
        dialog.submit();
        QCOMPARE(dialog.messageOf(QStringLiteral("product")), QStringLiteral("Seleccione o produto de crédito."));
    }

    void thePickerListsNamesakesApartAndSearches()
    {
        Fixture f;
        f.load();
        QStringList listed;
        QStringList found;
        bool emptyShown = false;
        // The first step opens the picker, whose own script is queued below. The second step runs
        // after the picker has closed and sees the choice in the field.
        f.dialogs.expect(QStringLiteral("financingRequestEditor"),
                         {[](QDialog &dialog) {
                              auto *edit = child<QLineEdit>(dialog, "financingClientInput");
                              QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
                          },
                          [](QDialog &dialog) {
                              QCOMPARE(child<QLineEdit>(dialog, "financingClientInput")->text(),
                                       QStringLiteral("Rui Langa · CLI-9"));
                          },
                          steps::click(QStringLiteral("financingCancel"))});
        f.dialogs.expect(QStringLiteral("clientPicker"),
                         {[&](QDialog &dialog) {
                              // Read before any search text is typed, so this is the full list.
                              auto *list = child<QListWidget>(dialog, "clientPickerList");
                              for (int row = 0; row < list->count(); ++row)
                                  listed << list->item(row)->text();
                          },
                          steps::type(QStringLiteral("clientPickerSearch"), QStringLiteral("zz")),
                          [&](QDialog &dialog) { emptyShown = child<QLabel>(dialog, "clientPickerEmpty")->isVisible(); },
                          steps::type(QStringLiteral("clientPickerSearch"), QStringLiteral(" cli-9")),
                          [&](QDialog &dialog) {
                              // The search " cli-9" starts with a blank and is in lower case, yet
                              // it finds CLI-9. It matches the code, which is what separates the
                              // two namesakes.
                              auto *list = child<QListWidget>(dialog, "clientPickerList");
                              for (int row = 0; row < list->count(); ++row)
                                  found << list->item(row)->text();
                              // Emits the list's signal directly, which picks the client and ends
                              // the picker without working out a click position.
                              emit list->itemClicked(list->item(0));
                          }});
        QVERIFY(await(openFinancingRequestEditor(f.editorScreen(), std::nullopt)).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(failuresOf(f.dialogs)));
        QCOMPARE(listed, (QStringList{QStringLiteral("Ana Machava · CLI-1"), QStringLiteral("Rui Langa · CLI-7"),
                                      QStringLiteral("Rui Langa · CLI-9")}));
        QVERIFY(emptyShown);
        QCOMPARE(found, QStringList{QStringLiteral("Rui Langa · CLI-9")});
        // The risk of the first client and then of the one chosen.
        QCOMPARE(f.repository.reads().filter(QStringLiteral("/risk")), (QStringList{riskPath(101), riskPath(103)}));
        QVERIFY(f.writes().isEmpty());
    }

    void theRiskBannerShowsOnlyWarnings_data()
    {
        QTest::addColumn<Json>("risk");
        QTest::addColumn<QString>("text");
        // With a score the banner shows it out of 100, here "(35/100)".
        QTest::newRow("bad") << Json{{"riskClass", "bad"}, {"label", "Risco elevado"}, {"score", 35},
                                    {"reasons", Json::array({"Atrasos recentes"})}}
                             << "Risco elevado (35/100): Atrasos recentes.";
        // There is no score, so the brackets are left out. A blocked client gets an extra sentence
        // saying that only the manager can make an exception.
        QTest::newRow("blocked")
            << Json{{"riskClass", "blocked"}, {"label", "Bloqueado"}, {"reasons", Json::array({"Crédito abatido"})}}
            << "Bloqueado: Crédito abatido. Novo crédito só com decisão excepcional do gestor na Central de risco.";
        // An empty text stands for a banner that stays hidden.
        QTest::newRow("good") << Json{{"riskClass", "good"}, {"label", "Bom"}} << "";
        // A null risk is the sign for the test below to make the read fail instead of answering
        // it.
        QTest::newRow("a failed read") << Json() << "";
    }
    void theRiskBannerShowsOnlyWarnings()
    {
        QFETCH(Json, risk);
        QFETCH(QString, text);
        Fixture f;
        f.load();
        if (risk.is_null())
            f.repository.fail(riskPath(101), QStringLiteral("Sem resposta do servidor."), 0);
        else
            f.repository.answer(riskPath(101), risk);
        const auto editor = f.newRequestEditor({uuid(101), uuid(301), QString(), QString(), QString()});
        FinancingRequestDialog &dialog = *editor;
        dialog.show();
        // The risk is read asynchronously, so the test waits until the request has been recorded
        // before looking at the banner.
        QTRY_COMPARE(f.repository.reads().count(riskPath(101)), 1);
        auto *banner = child<QLabel>(dialog, "financingRiskBanner");
        if (text.isEmpty()) {
            // A banner that stays hidden gives nothing to wait for. The short wait lets the answer
            // arrive, so the check doesn't pass merely because it came too early.
            QTest::qWait(20);
            QVERIFY(banner->isHidden());
        } else {
            QTRY_VERIFY(banner->isVisible());
            QCOMPARE(banner->text(), text);
        }
        // The banner informs; it never stops a save.
        QTest::keyClicks(child<QLineEdit>(dialog, "financingAmountInput"), QStringLiteral("100"));
        QTest::keyClicks(child<QLineEdit>(dialog, "financingTermInput"), QStringLiteral("2"));
        dialog.submit();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The risk of a client replaced while it was read is not shown.
    void aLateRiskAnswerOfAnotherClientIsDropped()
    {
        Fixture f;
        f.load();
        f.repository.answer(riskPath(101), Json{{"riskClass", "blocked"}, {"label", "Bloqueado"}});
        f.repository.answer(riskPath(103), Json{{"riskClass", "watch"}, {"label", "Em observação"}});
        // Holds back the first client's answer, so that the second client's can overtake it.
        f.repository.hold(riskPath(101));
        const auto editor =
            f.newRequestEditor({uuid(101), uuid(301), QString(), QString(), QString()},
                               {{uuid(101), QStringLiteral("Ana Machava · CLI-1")},
                                {uuid(103), QStringLiteral("Rui Langa · CLI-9")}});
        FinancingRequestDialog &dialog = *editor;
        dialog.show();
        // The first read must be under way before the client changes; otherwise there would be no
        // late answer to drop.
        QTRY_COMPARE(f.repository.waiting(), 1);
        dialog.chooseClient(uuid(103));
        auto *banner = child<QLabel>(dialog, "financingRiskBanner");
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->text(), QStringLiteral("Em observação: ."));
        // The answer for the first client arrives only now, when the second client's risk is
        // already on show.
        QVERIFY(f.repository.release(riskPath(101)));
        QTRY_COMPARE(f.repository.waiting(), 0);
        // Gives the late answer time to do its harm, if it were going to, before the banner is
        // compared again.
        QTest::qWait(20);
        QCOMPARE(banner->text(), QStringLiteral("Em observação: ."));
        // The stored risk is checked as well as the text, so the late answer must not have
        // replaced it behind the banner.
        QCOMPARE(readText(dialog.risk().value_or(Json()), "riskClass"), QStringLiteral("watch"));
    }

    void correctsARequestThroughItsStageWithTheVersion()
    {
        Fixture f;
        f.load();
        QVERIFY(!f.controller.cases().isEmpty());
        // A copy of the case as loaded, with version 4; it is what makes the editor open as a
        // correction.
        const CreditCase request = f.controller.cases().first();
        QString title;
        QString client;
        QString amount;
        QString term;
        QString notes;
        bool productFixed = false;
        f.dialogs.expect(QStringLiteral("financingRequestEditor"),
                         {[&](QDialog &dialog) {
                              // The opening values are captured before the next steps type over
                              // them.
                              title = child<QLabel>(dialog, "financingEditorTitle")->text();
                              client = child<QLineEdit>(dialog, "financingClientInput")->text();
                              amount = child<QLineEdit>(dialog, "financingAmountInput")->text();
                              term = child<QLineEdit>(dialog, "financingTermInput")->text();
                              notes = child<QPlainTextEdit>(dialog, "financingNotesInput")->toPlainText();
                              productFixed = !child<QComboBox>(dialog, "financingProductInput")->isEnabled();
                          },
                          steps::type(QStringLiteral("financingAmountInput"), QStringLiteral("15000")),
                          steps::type(QStringLiteral("financingTermInput"), QStringLiteral("9")),
                          steps::click(QStringLiteral("financingSave"))});
        Result result;
        f.dialogs.expect(QStringLiteral("resultDialog"), readResult(&result));
        QVERIFY(await(openFinancingRequestEditor(f.editorScreen(), request)).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(failuresOf(f.dialogs)));
        QCOMPARE(title, QStringLiteral("Editar financiamento"));
        // The request's own client, not the later namesake the name map holds.
        QCOMPARE(client, QStringLiteral("Rui Langa · CLI-7"));
        QCOMPARE(amount, QStringLiteral("12.500,00"));
        QCOMPARE(term, QStringLiteral("6"));
        QCOMPARE(notes, QStringLiteral("Stock de Natal"));
        // The product can't be changed in a correction, as the stage write has no place for it.
        QVERIFY(productFixed);
        QCOMPARE(f.writes().size(), 1);
        QCOMPARE(f.writes().first().method, QStringLiteral("PATCH"));
        QCOMPARE(f.writes().first().path, QStringLiteral("/requests/") + uuid(501) + QStringLiteral("/stage"));
        // The stage is sent as it was, together with the version that was read. Amount and term
        // have no keys of their own here; they go as two lines in front of the old notes.
        QCOMPARE(f.writes().first().body,
                 (Json{{"stage", "documentation"},
                       {"reason", "Montante solicitado: 15.000,00 MT\nPrazo: 9 meses\nStock de Natal"},
                       {"version", 4}}));
        QCOMPARE(result.title, QStringLiteral("Processo guardado"));
    }

    void aRefusalIsShownAndNothingReloads()
    {
        Fixture f;
        f.load();
        // The write is made to fail with the server's sentence, which must reach the result dialog
        // word for word.
        f.repository.failWrite(QStringLiteral("POST"), QStringLiteral("/requests"),
                               QStringLiteral("O montante deve estar entre 1.000,00 MT e 500.000,00 MT."), 422);
        f.dialogs.expect(QStringLiteral("financingRequestEditor"),
                         {steps::type(QStringLiteral("financingAmountInput"), QStringLiteral("99999999")),
                          steps::type(QStringLiteral("financingTermInput"), QStringLiteral("3")),
                          steps::click(QStringLiteral("financingSave"))});
        Result result;
        f.dialogs.expect(QStringLiteral("resultDialog"), readResult(&result));
        const int readsBefore = f.productReads();
        QVERIFY(await(openFinancingRequestEditor(f.editorScreen(), std::nullopt)).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(failuresOf(f.dialogs)));
        QCOMPARE(result.title, QStringLiteral("Não foi possível guardar"));
        QCOMPARE(result.message, QStringLiteral("O montante deve estar entre 1.000,00 MT e 500.000,00 MT."));
        // Nothing was stored, so there is nothing new to read.
        QCOMPARE(f.productReads(), readsBefore);
    }

    void cancellingOrAScreenGoneWritesNothing_data()
    {
        QTest::addColumn<bool>("closeScreen");
        QTest::newRow("cancelled") << false;
        QTest::newRow("screen closed") << true;
    }
    void cancellingOrAScreenGoneWritesNothing()
    {
        QFETCH(bool, closeScreen);
        Fixture f;
        f.load();
        // Both fields are filled with valid values, 4 weeks being within 2 to 12. A save would
        // therefore go through, and the absence of a write is due to how the editor ended.
        std::vector<ScriptedDialogService::Step> script{
            steps::type(QStringLiteral("financingAmountInput"), QStringLiteral("100000")),
            steps::type(QStringLiteral("financingTermInput"), QStringLiteral("4"))};
        // Destroys the parent widget while the editor is still open on it. The call must still
        // finish, without touching the screen again.
        if (closeScreen)
            script.push_back([&f](QDialog &) { f.screen.reset(); });
        else
            script.push_back(steps::click(QStringLiteral("financingCancel")));
        f.dialogs.expect(QStringLiteral("financingRequestEditor"), script);
        QVERIFY(await(openFinancingRequestEditor(f.editorScreen(), std::nullopt)).ok());
        QVERIFY(f.writes().isEmpty());
        // Neither ending shows a result dialog, as nothing was attempted.
        QCOMPARE(f.dialogs.shown(), QStringList{QStringLiteral("financingRequestEditor")});
    }
};

// The test class lives in this .cpp, so the moc include below supplies its meta-object code.
QTEST_MAIN(FinancingRequestEditorTest)
#include "financing_request_editor_test.moc"
