/*
 * Puts the institution settings screen over a controller that talks to a test server, then checks
 * the widgets, the controller's draft and, where a save matters, what a second client reads back.
 * A typical test takes a client whose settings are loaded, builds a Screen over its controller,
 * changes the draft through the controller or by simulated input, and finds widgets by object
 * name. Dialogs are answered from a script, so each expected dialog is queued before the action
 * that opens it. The client is declared before the Screen, so that the controller outlives the
 * view.
 */
#include "core/widgets/chip_button.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/screen/institution_settings_view.h"
#include "features/settings/presentation/fields/settings_marks.h"
#include "features/settings/presentation/screen/settings_navigator.h"
#include "features/settings/settings_member_client.h"
#include "support/await.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"
#include "support/server_pool.h"

#include <QAbstractButton>
#include <QAction>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing_support;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
namespace steps = testing_support::dialog_steps;

namespace {

// The settings of a member read as the workspace reads them.
bool loaded(SettingsMemberClient &client)
{
    // Needs both a load that ended well and a controller that holds no message, so a failure the
    // controller only reports as text still counts as not loaded.
    return await(client.controller.load()).ok() && !client.controller.message();
}

// A member of the demo institution, signed in with its role's password.
Institution demoMember(ServerHarness &server, const QString &role)
{
    // Fills userId and organizationId only when /me answers 200 with the role that was asked for.
    // On a failure they stay empty, and demoOperator() reads an empty userId as that failure.
    const DemoCredentials credentials = server.demoUser(role);
    Institution member;
    member.accessToken = server.signIn(credentials.email, credentials.password);
    const JsonReply me = server.api("GET", u"/me"_s, member.accessToken);
    if (me.status == 200 && me.body.value("role", "") == role.toStdString()) {
        member.organizationId = QString::fromStdString(me.body.at("organization_id").get<std::string>());
        member.userId = QString::fromStdString(me.body.at("id").get<std::string>());
    }
    return member;
}

// The screen over a member's controller, shown at a width.
struct Screen
{
    // The default width of 1280 lies in the column layout, so tiles are visible unless a test asks
    // for less than 1000. canManage is given by the test and is not derived from the member's
    // role.
    Screen(InstitutionSettingsController &controller, bool canManage, bool general, int width = 1280)
        : view(controller, dialogs, files, canManage, general)
    {
        view.resize(width, 900);
        view.show();
    }
    ~Screen()
    {
        // The flows a test left behind end before the dialog service goes.
        for (int turn = 0; turn < 60; ++turn) {
            // Widgets given to deleteLater() are destroyed here, and the wait lets timers and
            // pending flows run, which may queue more of them. Sixty turns of 10 ms make closing
            // each Screen take at least about 0.6 s. This runs in the destructor body, while the
            // view and both services still exist.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(10);
        }
    }

    // Gives null when no descendant has both this object name and this type. text(), tile() users
    // and most tests use the result directly, so the names here must stay in step with those set
    // by the view.
    template<typename T = QWidget>
    T *child(const QString &name) const
    {
        return view.findChild<T *>(name);
    }
    QString text(const QString &name) const { return child<QLabel>(name)->text(); }
    SettingsCategoryTile *tile(const QString &id) const { return child<SettingsCategoryTile>(u"settingsCategoryTile:"_s + id); }
    QStringList shownIds() const { return child<SettingsNavigator>(u"settingsNavigator"_s)->shownCategoryIds(); }
    // An empty string means the dialog script met no failure. Tests check it right after the
    // scripted action, so that a dialog problem is reported in its own words before later checks
    // fail because of it.
    QString failures() const { return dialogs.failures().join(u'\n'); }

    // Members are built in this order and destroyed in reverse. The view receives both services in
    // its constructor, so they must stand above it to exist before it and to outlive it.
    ScriptedDialogService dialogs;
    ScriptedFileService files;
    InstitutionSettingsView view;
};

// Whether a dialog named `name` said `message` (its message label).
ScriptedDialogService::Step readMessage(QString *message)
{
    // The step runs later, when the dialog is shown, and writes through the pointer, so the string
    // must still be alive then. The result label is looked for first, then the alert label. With
    // neither present the string stays as it was.
    return [message](QDialog &dialog) {
        if (auto *label = dialog.findChild<QLabel *>(u"resultMessageLabel"_s))
            *message = label->text();
        else if (auto *alert = dialog.findChild<QLabel *>(u"alertMessageLabel"_s))
            *message = alert->text();
    };
}

// Takes the first field of the first finance section from the schema, so the tests need no fixed
// key. The category must exist and have at least one section with a field, as nothing here checks
// for it.
QString financeKey()
{
    return findSettingsCategory(u"finance"_s)->sections.front().fields.front().key;
}

// A value of `key` other than its saved one.
Json anotherValue(const InstitutionSettingsController &controller, const QString &key)
{
    const SettingField *field = findSettingField(key);
    const Json saved = controller.saved().at(key.toStdString());
    // Options come before the type cases because a field with options should get another of its
    // own choices: with options A and B and A saved, the result is B. If every option equals the
    // saved value, the code falls through to the type cases.
    if (!field->options.isEmpty()) {
        for (const QString &option : field->options) {
            if (Json(option.toStdString()) != saved)
                return Json(option.toStdString());
        }
    }
    if (field->isBoolean())
        return Json(!saved.get<bool>());
    // The number is read and returned as a double, so a saved 5 becomes 6.0. The field's upper
    // limit is not looked at.
    if (field->isNumber())
        return Json(saved.get<double>() + 1);
    // Adding a suffix gives a different and non-empty text even when the saved one is empty.
    return Json(saved.get<std::string>() + " (revisto)");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a matching _data
// slot once for each row. The helpers stand under a plain private section so that they are not run
// as tests.
class InstitutionSettingsViewTest : public QObject
{
    Q_OBJECT

private slots:
    void skeletonUntilTheSettingsAreRead();
    void navigatorLayoutByWidth_data();
    void navigatorLayoutByWidth();
    void searchFiltersTheNavigatorOnly();
    void changeDotsFollowTheDraft();
    void routeShowsItsOwnCategory();
    void tileSelectsTheCategoryAndItsPanels();
    void panelsAreKeptWhileEditingAndRebuiltOnRevision();
    void headerFollowsTheTradeName();
    void nonManagerOnlyConsults();
    void invalidFieldsSendTheUserToTheirCategory();
    // This test takes its rows from addServerBackendRows() and its server from FETCH_SERVER. The
    // other tests go through server() and so run on Sqlite.
    void criticalChangesAreConfirmed_data() { addServerBackendRows(); }
    void criticalChangesAreConfirmed();
    void refusedSaveKeepsTheDraftAndSaysWhy();
    void saveButtonShowsTheRunningSave();
    void leaveGuard_data();
    void leaveGuard();
    void reviewShowsEachChange();
    void discardAsksFirst();

private:
    // Callers check isReady() before they use the harness. A test may call this again to reach the
    // server its client already talks to, as the one that programs a delay does.
    ServerHarness &server()
    {
        return m_servers.get(ServerBackend::Sqlite);
    }
    // A fresh institution's manager, with the settings read.
    std::unique_ptr<SettingsMemberClient> manager()
    {
        // Gives null when the server is not ready or the settings could not be read, so each
        // caller verifies the pointer before it builds a Screen. The new institution keeps one
        // test's saved values out of another's.
        ServerHarness &harness = server();
        if (!harness.isReady())
            return nullptr;
        const Institution institution = harness.registerInstitution();
        auto client = std::make_unique<SettingsMemberClient>(harness, institution);
        // The move is needed: the conditional expression makes a new unique_ptr, which cannot be
        // copied from a named one.
        return loaded(*client) ? std::move(client) : nullptr;
    }
    // The demo institution's operator, with the settings read.
    std::unique_ptr<SettingsMemberClient> demoOperator()
    {
        // Unlike manager(), this signs in to the demo institution, which exists already and is
        // shared. The tests that use it change only the local draft or have their save refused, so
        // its stored settings stay the same.
        ServerHarness &harness = server();
        if (!harness.isReady())
            return nullptr;
        const Institution member = demoMember(harness, u"operator"_s);
        if (member.userId.isEmpty())
            return nullptr;
        auto client = std::make_unique<SettingsMemberClient>(harness, member);
        return loaded(*client) ? std::move(client) : nullptr;
    }

    // Most tests, and each data row of some, register an institution of their own, so the hourly
    // number of registrations is set far above what one run needs. The pool belongs to the test
    // object and therefore lasts across all its tests.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
};

void InstitutionSettingsViewTest::skeletonUntilTheSettingsAreRead()
{
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    const Institution institution = harness.registerInstitution();
    SettingsMemberClient client(harness, institution);
    // The screen is built before this test asks for the settings, unlike in the other tests, so
    // the skeleton can be seen and the view has to swap it for the page by itself.
    Screen screen(client.controller, true, false);
    QVERIFY(client.controller.loading());
    QVERIFY(screen.child(u"settingsSkeleton"_s)->isVisible());
    QVERIFY(!screen.child(u"settingsPage"_s)->isVisible());
    // loaded() waits for the read to finish, so the visibility checks that follow need no wait of
    // their own.
    QVERIFY(loaded(client));
    QVERIFY(!screen.child(u"settingsSkeleton"_s)->isVisible());
    QVERIFY(screen.child(u"settingsPage"_s)->isVisible());
    QCOMPARE(screen.text(u"settingsTitle"_s), u"Definições institucionais"_s);
}

void InstitutionSettingsViewTest::navigatorLayoutByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("column");
    // The two rows sit on either side of the limit: 999 is still narrow, and 1000 itself already
    // belongs to the column layout.
    QTest::newRow("999: chips above the content") << 999 << false;
    QTest::newRow("1000: a column of tiles with the note") << 1000 << true;
}

void InstitutionSettingsViewTest::navigatorLayoutByWidth()
{
    QFETCH(int, width);
    QFETCH(bool, column);
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    // Shown wide or narrow first, so that the width is a change.
    Screen screen(client->controller, true, false, column ? 700 : 1400);
    screen.view.resize(width, 900);
    QTest::qWait(20);
    // Applies any pending layout now, so that the positions measured below belong to the new
    // width.
    screen.view.layout()->activate();
    // Guards the rest of the test: if a minimum size kept the view wider than asked, the checks
    // would be run at the wrong width.
    QCOMPARE(screen.view.width(), width);
    QCOMPARE(screen.tile(u"credit"_s)->isVisible(), column);
    QCOMPARE(screen.child(u"settingsCategoryChip:credit"_s)->isVisible(), !column);
    QCOMPARE(screen.child(u"settingsNavigatorNote"_s)->isVisible(), column);
    const QWidget *navigator = screen.child(u"settingsNavigator"_s)->parentWidget();
    const QWidget *content = screen.child(u"settingsContent"_s);
    // Both corners are mapped to the view's coordinates, as positions relative to different
    // parents could not be compared. In a column the two share a top edge and differ in x; with
    // chips the navigator lies higher.
    const QPoint navigatorAt = navigator->mapTo(&screen.view, QPoint());
    const QPoint contentAt = content->mapTo(&screen.view, QPoint());
    if (column)
        QVERIFY(navigatorAt.x() < contentAt.x() && navigatorAt.y() == contentAt.y());
    else
        QVERIFY(navigatorAt.y() < contentAt.y());
}

void InstitutionSettingsViewTest::searchFiltersTheNavigatorOnly()
{
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    Screen screen(client->controller, true, false);
    auto *search = screen.child<QLineEdit>(u"settingsSearch"_s);
    auto *clear = search->findChild<QAction *>(u"settingsSearchClear"_s);
    QVERIFY(clear && !clear->isVisible());
    const QString selectedTitle = screen.text(u"settingsCategoryTitle"_s);
    QCOMPARE(selectedTitle, u"Dados institucionais"_s);

    // The word matches a category other than the selected one. The list shrinks to that match, yet
    // the title on the page must not move to it.
    QTest::keyClicks(search, u"marca"_s);
    QCOMPARE(screen.shownIds(), QStringList{u"identity"_s});
    QVERIFY(clear->isVisible());
    QCOMPARE(clear->toolTip(), u"Limpar pesquisa"_s);
    QCOMPARE(screen.text(u"settingsCategoryTitle"_s), selectedTitle);

    search->clear();
    // Capitals and a trailing space give the same match, so neither case nor the space counts in
    // the search.
    QTest::keyClicks(search, u"MARCA "_s);
    QCOMPARE(screen.shownIds(), QStringList{u"identity"_s});

    search->clear();
    // With no match the navigator is empty and shows its notice, while the selected category stays
    // both on the page and in the controller.
    QTest::keyClicks(search, u"configuracao"_s);
    QCOMPARE(screen.shownIds(), QStringList{});
    QVERIFY(screen.child(u"settingsNoMatch"_s)->isVisible());
    QCOMPARE(screen.text(u"settingsNoMatch"_s), u"Nenhuma configuração encontrada."_s);
    QCOMPARE(screen.text(u"settingsCategoryTitle"_s), selectedTitle);
    QCOMPARE(client->controller.category(), u"institution"_s);

    // Triggering the action stands for a click on the clear button inside the field. It must empty
    // the text and bring back all six categories.
    clear->trigger();
    QVERIFY(search->text().isEmpty());
    QCOMPARE(screen.shownIds().size(), 6);
    QVERIFY(!screen.child(u"settingsNoMatch"_s)->isVisible());
}

void InstitutionSettingsViewTest::changeDotsFollowTheDraft()
{
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    Screen screen(client->controller, true, false);
    const QString key = financeKey();
    // The changed key belongs to finance, so the loop expects a dot on that tile and on no other.
    client->controller.set(key, anotherValue(client->controller, key));
    for (const SettingsCategory *category : screen.view.availableCategories())
        QCOMPARE(screen.tile(category->id)->hasChanges(), category->id == u"finance");
    // A structured list marks no category.
    client->controller.set(key, client->controller.saved().at(key.toStdString()));
    // The finance value was put back first, so this list is the only change left. editableDraft()
    // is altered in place, so the test has to announce the change with emitChanged(), which set()
    // does not require of its callers.
    client->controller.editableDraft()["branches"].push_back(Json::object({{"code", "NPL"}, {"name", "Nampula"}}));
    client->controller.emitChanged();
    // Shows that the draft does differ, so the missing dots below are not just the result of an
    // unchanged draft.
    QVERIFY(client->controller.dirty());
    for (const SettingsCategory *category : screen.view.availableCategories())
        QVERIFY2(!screen.tile(category->id)->hasChanges(), qPrintable(category->id));
}

void InstitutionSettingsViewTest::routeShowsItsOwnCategory()
{
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    client->controller.selectCategory(u"institution"_s);
    {
        // The controller holds "institution", but the general screen opens on "security". The
        // scope closes this screen before the institutional one is built over the same controller,
        // which must then open on "institution" again.
        Screen general(client->controller, true, true);
        QCOMPARE(general.view.category(), u"security"_s);
        QVERIFY(general.tile(u"security"_s)->isSelected());
        QCOMPARE(general.text(u"settingsCategoryTitle"_s), u"Segurança e acesso"_s);
        QCOMPARE(general.text(u"settingsTitle"_s), u"Definições gerais"_s);
        QCOMPARE(general.text(u"settingsSubtitle"_s), u"Preferências do sistema e do utilizador"_s);
        QCOMPARE(general.child<SettingsBadge>(u"settingsModeBadge"_s)->text(), u"Preferências gerais activas"_s);
    }
    // The controller kept its own choice.
    QCOMPARE(client->controller.category(), u"institution"_s);
    Screen institutional(client->controller, true, false);
    QCOMPARE(institutional.view.category(), u"institution"_s);
    QCOMPARE(institutional.text(u"settingsCategoryTitle"_s), u"Dados institucionais"_s);
    QCOMPARE(institutional.child<SettingsBadge>(u"settingsModeBadge"_s)->text(),
             u"Configuração institucional activa"_s);
}

void InstitutionSettingsViewTest::tileSelectsTheCategoryAndItsPanels()
{
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    Screen wide(client->controller, true, false, 1280);
    QTest::mouseClick(wide.tile(u"credit"_s), Qt::LeftButton);
    QCOMPARE(client->controller.category(), u"credit"_s);
    QVERIFY(wide.tile(u"credit"_s)->isSelected());
    QVERIFY(!wide.tile(u"institution"_s)->isSelected());
    QCOMPARE(wide.text(u"settingsCategoryTitle"_s), u"Configurações de crédito"_s);
    const SettingsCategory *credit = findSettingsCategory(u"credit"_s);
    QCOMPARE(wide.text(u"settingsCategoryDescription"_s), credit->description);
    // Each section needs at least one panel, and a category may have more panels than sections.
    QVERIFY(wide.view.panels().size() >= credit->sections.size());

    // At 800 the navigator shows chips. The wide screen is still open over the same controller, so
    // a click here has to reach both. Credit is selected when this screen opens, so the unchecked
    // credit chip below shows that the old choice was released.
    Screen narrow(client->controller, true, false, 800);
    auto *chip = narrow.child<ChipButton>(u"settingsCategoryChip:finance"_s);
    QVERIFY(chip->isVisible());
    QTest::mouseClick(chip, Qt::LeftButton);
    QCOMPARE(client->controller.category(), u"finance"_s);
    QVERIFY(chip->isChecked());
    QVERIFY(!narrow.child<ChipButton>(u"settingsCategoryChip:credit"_s)->isChecked());
    // Both screens show the controller's one selection.
    QCOMPARE(wide.text(u"settingsCategoryTitle"_s), u"Financeiro"_s);
}

void InstitutionSettingsViewTest::panelsAreKeptWhileEditingAndRebuiltOnRevision()
{
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    Screen screen(client->controller, true, false);
    // The panels are kept as pointers, so the comparisons below ask whether they are the same
    // objects and not whether they look alike.
    const std::vector<SettingsPanel *> before = screen.view.panels();
    QVERIFY(!before.empty());
    // Typing goes on in the same editor, key after key.
    const QPointer<QLineEdit> edit = screen.child<QLineEdit>(u"tradeNameInput"_s);
    // The QPointer turns null if the editor is deleted. Checking it after each key catches a
    // rebuild during typing, which would cost the user the focus and the cursor position.
    QVERIFY(edit);
    edit->clear();
    for (const QString &key : {u"C"_s, u"a"_s, u"i"_s, u"x"_s, u"a"_s}) {
        QTest::keyClicks(edit, key);
        QVERIFY(edit);
        QCOMPARE(screen.view.panels(), before);
    }
    QCOMPARE(edit->text(), u"Caixa"_s);
    QCOMPARE(client->controller.draft().at("tradeName"), Json("Caixa"));
    // A change made through the controller, and not by typing, must leave the panels in place too.
    client->controller.set(u"tradeName"_s, Json("Caixa Norte"));
    QCOMPARE(screen.view.panels(), before);
    // Discarding replaces the whole draft, and here new panels are expected. The loop only
    // compares addresses and never follows the old pointers, as those panels may be gone.
    client->controller.discard();
    const std::vector<SettingsPanel *> after = screen.view.panels();
    QCOMPARE(after.size(), before.size());
    for (SettingsPanel *panel : after)
        QVERIFY(std::find(before.begin(), before.end(), panel) == before.end());
}

void InstitutionSettingsViewTest::headerFollowsTheTradeName()
{
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    Screen screen(client->controller, true, false);
    QCOMPARE(screen.text(u"settingsSubtitle"_s),
             u"Administração · "_s + QString::fromStdString(client->controller.draft().at("tradeName").get<std::string>()));
    // Nothing is saved in this loop, so the subtitle must come from the draft. It is read right
    // after set(), which means the header has to follow at once.
    for (const QString &typed : {u"C"_s, u"Ca"_s, u"Caixa Norte"_s}) {
        client->controller.set(u"tradeName"_s, Json(typed.toStdString()));
        QCOMPARE(screen.text(u"settingsSubtitle"_s), u"Administração · "_s + typed);
    }
}

void InstitutionSettingsViewTest::nonManagerOnlyConsults()
{
    const std::unique_ptr<SettingsMemberClient> operatorClient = demoOperator();
    QVERIFY(operatorClient);
    SettingsMemberClient &client = *operatorClient;
    const std::unique_ptr<SettingsMemberClient> owner = manager();
    QVERIFY(owner);
    Screen consulting(client.controller, false, false);
    Screen managing(owner->controller, true, false);

    // The lists hold pointers to categories, so equality means the same categories in the same
    // order. Being unable to manage limits editing, not what can be looked at.
    QCOMPARE(consulting.view.availableCategories(), managing.view.availableCategories());
    QCOMPARE(consulting.child<SettingsBadge>(u"settingsModeBadge"_s)->text(), u"Modo de consulta"_s);
    QVERIFY(consulting.child(u"settingsConsultNotice"_s)->isVisible());
    QCOMPARE(consulting.child<SettingsNotice>(u"settingsConsultNotice"_s)->text(),
             u"Consulta disponível. Apenas gestores podem alterar definições institucionais."_s);
    QVERIFY(!consulting.child<SettingsNotice>(u"settingsConsultNotice"_s)->isError());
    QVERIFY(!managing.child(u"settingsConsultNotice"_s)->isVisible());

    // A change from elsewhere (an import) still cannot be saved from here.
    client.controller.set(u"tradeName"_s, Json("Outra"));
    QVERIFY(client.controller.dirty());
    QVERIFY(!consulting.child<QPushButton>(u"settingsSaveButton"_s)->isEnabled());
    QVERIFY(consulting.child<QPushButton>(u"settingsReviewButton"_s)->isEnabled());

    // The editors stay visible but take no input.
    QWidget *form = consulting.child(u"settingsForm"_s);
    QVERIFY(form->isVisible());
    QVERIFY(!form->isEnabled());
    // Disabling a parent widget disables its children in Qt, unless one stands in a window of its
    // own. The loop checks this for line edits and buttons, and the next one tries real key
    // presses.
    for (QWidget *editor : form->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(editor) || qobject_cast<QAbstractButton *>(editor))
            QVERIFY2(!editor->isEnabled(), qPrintable(editor->objectName()));
    }
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        const QString before = edit->text();
        QTest::keyClicks(edit, u"xyz"_s);
        QCOMPARE(edit->text(), before);
    }
    // Calls save() directly, past the disabled button. The result is ok with the value false,
    // which means that nothing was saved but no error arose. The attempt must open no dialog and
    // must not count as submitted.
    const Outcome<bool> saved = await(consulting.view.save());
    QVERIFY(saved.ok() && !*saved.value);
    QVERIFY(!consulting.view.submitted());
    QVERIFY(consulting.dialogs.shown().isEmpty());
    QVERIFY(managing.child<QWidget>(u"settingsForm"_s)->isEnabled());
}

void InstitutionSettingsViewTest::invalidFieldsSendTheUserToTheirCategory()
{
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    // Starts on another category than that of the bad field, so that the jump to "institution"
    // after the failed save is a real change.
    client->controller.selectCategory(u"credit"_s);
    Screen screen(client->controller, true, false);
    client->controller.set(u"tradeName"_s, Json(""));
    // Before any save attempt the editors hold their messages back.
    client->controller.selectCategory(u"institution"_s);
    QVERIFY(!screen.child(u"tradeNameError"_s)->isVisible());
    client->controller.selectCategory(u"credit"_s);
    QString message;
    // Queued before save(), because the await below ends only once the dialog has been answered.
    // The message is read first, as the click closes the dialog.
    screen.dialogs.expect(u"resultDialog"_s, {readMessage(&message), steps::click(u"resultCloseButton"_s)});
    const Outcome<bool> saved = await(screen.view.save());
    QVERIFY2(screen.failures().isEmpty(), qPrintable(screen.failures()));
    QVERIFY(saved.ok() && !*saved.value);
    QCOMPARE(message, u"Reveja os campos assinalados em Dados institucionais."_s);
    QCOMPARE(client->controller.category(), u"institution"_s);
    QCOMPARE(screen.text(u"settingsCategoryTitle"_s), u"Dados institucionais"_s);
    // submitted() marks that a save was tried. The same empty trade name showed no error before
    // the attempt and shows one now.
    QVERIFY(screen.view.submitted());
    QVERIFY(screen.child(u"tradeNameError"_s)->isVisible());
    QVERIFY(!screen.text(u"tradeNameError"_s).isEmpty());
    QVERIFY(client->controller.dirty());
}

void InstitutionSettingsViewTest::criticalChangesAreConfirmed()
{
    FETCH_SERVER(m_servers, harness);
    const Institution institution = harness.registerInstitution();
    SettingsMemberClient client(harness, institution);
    QVERIFY(loaded(client));
    Screen screen(client.controller, true, false);
    const QString key = financeKey();
    const Json changed = anotherValue(client.controller, key);
    // The finance field is what calls for the confirmation: a trade name changed alone is saved
    // without one, as saveButtonShowsTheRunningSave() relies on. The question still counts both
    // changes, hence the 2 in its text.
    client.controller.set(key, changed);
    client.controller.set(u"tradeName"_s, Json("Caixa Norte"));

    // Refused: nothing is sent, the messages stay on.
    QString question;
    screen.dialogs.expect(u"confirmDialog"_s, {readMessage(&question), steps::click(u"confirmCancelButton"_s)});
    Outcome<bool> saved = await(screen.view.save());
    QVERIFY2(screen.failures().isEmpty(), qPrintable(screen.failures()));
    QVERIFY(saved.ok() && !*saved.value);
    QCOMPARE(question, u"2 configurações institucionais serão actualizadas. As alterações serão registadas no histórico "
                       "com o utilizador responsável."_s);
    QVERIFY(screen.view.submitted());
    QVERIFY(client.controller.dirty());

    // Confirmed: saved, said so, and the messages go.
    QString title;
    // Two dialogs follow one another in a save that is accepted, and they are queued in that
    // order: the question, then the result.
    screen.dialogs.expect(u"confirmDialog"_s, {steps::click(u"confirmAcceptButton"_s)});
    screen.dialogs.expect(u"resultDialog"_s,
                          {[&title](QDialog &dialog) { title = dialog.findChild<QLabel *>(u"resultTitleLabel"_s)->text(); },
                           steps::click(u"resultCloseButton"_s)});
    saved = await(screen.view.save());
    QVERIFY2(screen.failures().isEmpty(), qPrintable(screen.failures()));
    QVERIFY2(saved.ok() && *saved.value, qPrintable(client.controller.message().value_or(QString())));
    QCOMPARE(title, u"Alterações guardadas"_s);
    QVERIFY(!screen.view.submitted());
    QVERIFY(!client.controller.dirty());
    QCOMPARE(screen.child<SettingsBadge>(u"settingsChangesBadge"_s)->text(), u"Todas as alterações guardadas"_s);

    // A second client reads the settings anew, so these values come from the server and not from
    // the first controller's memory.
    SettingsMemberClient again(harness, institution);
    QVERIFY(loaded(again));
    QCOMPARE(again.controller.saved().at(key.toStdString()), changed);
    QCOMPARE(again.controller.saved().at("tradeName"), Json("Caixa Norte"));
}

void InstitutionSettingsViewTest::refusedSaveKeepsTheDraftAndSaysWhy()
{
    // The server refuses an operator's write: the screen reports the
    // controller's failure and keeps every change.
    const std::unique_ptr<SettingsMemberClient> operatorClient = demoOperator();
    QVERIFY(operatorClient);
    SettingsMemberClient &client = *operatorClient;
    // The operator's screen is given canManage as true on purpose. With false, save() would stop
    // before sending anything, and the server's refusal could not be seen.
    Screen screen(client.controller, true, false);
    client.controller.set(u"tradeName"_s, Json("Nome recusado"));
    QString message;
    screen.dialogs.expect(u"resultDialog"_s, {readMessage(&message), steps::click(u"resultCloseButton"_s)});
    const Outcome<bool> saved = await(screen.view.save());
    QVERIFY2(screen.failures().isEmpty(), qPrintable(screen.failures()));
    QVERIFY(saved.ok() && !*saved.value);
    // Also protects the lines below, which take the value out of the optional. The dialog, the
    // notice and the controller must all give the same text.
    QVERIFY(client.controller.message());
    QCOMPARE(message, *client.controller.message());
    QVERIFY(screen.child(u"settingsMessageNotice"_s)->isVisible());
    QCOMPARE(screen.child<SettingsNotice>(u"settingsMessageNotice"_s)->text(), *client.controller.message());
    QVERIFY(screen.child<SettingsNotice>(u"settingsMessageNotice"_s)->isError());
    QVERIFY(client.controller.dirty());
    QVERIFY(screen.view.submitted());
}

void InstitutionSettingsViewTest::saveButtonShowsTheRunningSave()
{
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    Screen screen(client->controller, true, false);
    auto *save = screen.child<QPushButton>(u"settingsSaveButton"_s);
    QVERIFY(!save->isEnabled());
    QCOMPARE(save->text(), u"Guardar alterações"_s);
    client->controller.set(u"tradeName"_s, Json("Caixa Lenta"));
    QVERIFY(save->isEnabled());
    QCOMPARE(screen.child<SettingsBadge>(u"settingsChangesBadge"_s)->text(), u"1 alterações não guardadas"_s);

    // Holds one batch request back for 1500 ms. Without the delay the save could end before the
    // checks of the running state are made.
    Json delay = Json::object({{"kind", "delay"}, {"method", "POST"}, {"path", "/v1/organization-settings/batch"},
                               {"delayMs", 1500}, {"count", 1}});
    QCOMPARE(server().programFault(delay).status, 200);
    // The script must be ready before the click, since click() starts a save that goes on in the
    // event loop and nothing here awaits it directly.
    screen.dialogs.expect(u"resultDialog"_s, {steps::click(u"resultCloseButton"_s)});
    save->click();
    QTRY_VERIFY_WITH_TIMEOUT(client->controller.saving(), 5000);
    QCOMPARE(save->text(), u"A guardar…"_s);
    QVERIFY(!save->isEnabled());
    QVERIFY(!screen.child<QPushButton>(u"settingsDiscardButton"_s)->isEnabled());
    QVERIFY(!screen.child(u"settingsForm"_s)->isEnabled());
    // Both conditions are needed: the request may be over while the result dialog still waits for
    // its scripted answer.
    QTRY_VERIFY_WITH_TIMEOUT(!client->controller.saving() && screen.dialogs.pending() == 0, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(save->text(), u"Guardar alterações"_s, 5000);
    QVERIFY(screen.child(u"settingsForm"_s)->isEnabled());
    QVERIFY(!client->controller.dirty());
    QVERIFY2(screen.failures().isEmpty(), qPrintable(screen.failures()));
    // Later tests can get the same server from the pool, so the programmed fault must not stay
    // behind.
    server().clearFaults();
}

void InstitutionSettingsViewTest::leaveGuard_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("mayLeave");
    QTest::addColumn<bool>("stillDirty");
    QTest::addColumn<bool>("storedOnServer");
    // Each row gives the button, whether leaving is allowed, whether the draft is still unsaved,
    // and whether the server has the new name. Staying is the one choice that keeps the draft
    // unsaved; saving is the one that stores it.
    QTest::newRow("stay") << u"settingsLeaveStay"_s << false << true << false;
    QTest::newRow("discard") << u"settingsLeaveDiscard"_s << true << false << false;
    QTest::newRow("save") << u"settingsLeaveSave"_s << true << false << true;
}

void InstitutionSettingsViewTest::leaveGuard()
{
    QFETCH(QString, choice);
    QFETCH(bool, mayLeave);
    QFETCH(bool, stillDirty);
    QFETCH(bool, storedOnServer);
    ServerHarness &harness = server();
    QVERIFY2(harness.isReady(), qPrintable(harness.failure()));
    const Institution institution = harness.registerInstitution();
    SettingsMemberClient client(harness, institution);
    QVERIFY(loaded(client));
    Screen screen(client.controller, true, false);

    // Nothing unsaved: no question.
    Outcome<bool> leave = await(screen.view.requestLeave());
    QVERIFY(leave.ok() && *leave.value);
    QVERIFY(screen.dialogs.shown().isEmpty());

    client.controller.set(u"tradeName"_s, Json("Caixa Norte"));
    QStringList labels;
    // The labels are collected before the click on the chosen button, because that click ends the
    // dialog.
    screen.dialogs.expect(u"settingsLeaveDialog"_s, {[&labels](QDialog &dialog) {
                                                          labels << dialog.findChild<QLabel *>(u"alertTitleLabel"_s)->text();
                                                          for (const char *name : {"settingsLeaveStay", "settingsLeaveDiscard",
                                                                                   "settingsLeaveSave"})
                                                              labels << dialog.findChild<QPushButton *>(QLatin1String(name))->text();
                                                      },
                                                      steps::click(choice)});
    // Only saving leads to a second dialog, the one with the result. It is queued just for that
    // row, as the other choices would leave it waiting.
    if (choice == u"settingsLeaveSave")
        screen.dialogs.expect(u"resultDialog"_s, {steps::click(u"resultCloseButton"_s)});
    leave = await(screen.view.requestLeave());
    QVERIFY2(screen.failures().isEmpty(), qPrintable(screen.failures()));
    QVERIFY(leave.ok());
    QCOMPARE(*leave.value, mayLeave);
    QCOMPARE(labels, (QStringList{u"Alterações não guardadas"_s, u"Continuar a editar"_s, u"Descartar"_s,
                                  u"Guardar e sair"_s}));
    QCOMPARE(client.controller.dirty(), stillDirty);
    // The draft holds the new name in two cases: it was kept (stay), or it was saved and is now
    // the stored value (save). For "discard" both flags are false, so the old name must be back.
    QCOMPARE(client.controller.draft().at("tradeName") == Json("Caixa Norte"), stillDirty || storedOnServer);

    SettingsMemberClient again(harness, institution);
    QVERIFY(loaded(again));
    QCOMPARE(again.controller.saved().at("tradeName") == Json("Caixa Norte"), storedOnServer);
}

void InstitutionSettingsViewTest::reviewShowsEachChange()
{
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    Screen screen(client->controller, true, false);
    QVERIFY(!screen.child<QPushButton>(u"settingsReviewButton"_s)->isEnabled());
    const std::string before = client->controller.saved().at("tradeName").get<std::string>();
    client->controller.set(u"tradeName"_s, Json("Caixa Norte"));
    // Replaces the whole list with one branch, so the new value is short enough to be shown in
    // full at the end of the entry.
    client->controller.editableDraft()["branches"] =
        Json::array({Json::object({{"code", "NPL"}, {"name", "Nampula"}})});
    client->controller.emitChanged();
    QCOMPARE(client->controller.changedKeys(), (QStringList{u"tradeName"_s, u"branches"_s}));

    QStringList entries;
    screen.dialogs.expect(u"settingsReviewDialog"_s,
                          {[&entries](QDialog &dialog) {
                               // An entry that is not found is skipped instead of being used as
                               // null. The size check after the click then fails with a count
                               // below 2.
                               for (const char *key : {"tradeName", "branches"}) {
                                   QWidget *entry = dialog.findChild<QWidget *>(u"settingsReviewEntry:"_s + QLatin1String(key));
                                   if (!entry)
                                       continue;
                                   entries << entry->findChild<QLabel *>(u"settingsReviewLabel"_s)->text()
                                                  + u" | "_s + entry->findChild<QLabel *>(u"settingsReviewBefore"_s)->text()
                                                  + u" | "_s + entry->findChild<QLabel *>(u"settingsReviewAfter"_s)->text();
                               }
                           },
                           steps::click(u"settingsReviewClose"_s)});
    // The click returns before the script has run, so the entries are waited for below.
    screen.child<QPushButton>(u"settingsReviewButton"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(entries.size(), 2, 5000);
    QVERIFY2(screen.failures().isEmpty(), qPrintable(screen.failures()));
    // Each entry was joined as label, old value and new value, so the first one reads "Nome
    // comercial", the saved name and "Caixa Norte", separated by bars.
    QCOMPARE(entries.at(0), u"Nome comercial | "_s + QString::fromStdString(before) + u" | Caixa Norte"_s);
    // The saved list holds the head office; long values end in an ellipsis.
    const QString savedBranches = QString::number(client->controller.saved().at("branches").size()) + u" registos · [{"_s;
    QVERIFY2(entries.at(1).startsWith(u"Agências | "_s + savedBranches), qPrintable(entries.at(1)));
    QVERIFY2(entries.at(1).endsWith(uR"( | 1 registos · [{"code":"NPL","name":"Nampula"}])"_s), qPrintable(entries.at(1)));
}

void InstitutionSettingsViewTest::discardAsksFirst()
{
    const std::unique_ptr<SettingsMemberClient> client = manager();
    QVERIFY(client);
    Screen screen(client->controller, true, false);
    auto *discard = screen.child<QPushButton>(u"settingsDiscardButton"_s);
    QVERIFY(!discard->isEnabled());
    client->controller.set(u"tradeName"_s, Json("Caixa Norte"));
    QVERIFY(discard->isEnabled());

    QString question;
    screen.dialogs.expect(u"confirmDialog"_s, {readMessage(&question), steps::click(u"confirmCancelButton"_s)});
    discard->click();
    // The text is filled by the script once the dialog opens, which may be after click() has
    // returned, so it is polled.
    QTRY_COMPARE_WITH_TIMEOUT(question, u"O rascunho será substituído pela última versão guardada."_s, 5000);
    // Gives a discard that ignored the refusal time to happen. Without the pause the dirty check
    // could pass too early.
    QTest::qWait(100);
    QVERIFY(client->controller.dirty());

    screen.dialogs.expect(u"confirmDialog"_s, {steps::click(u"confirmAcceptButton"_s)});
    discard->click();
    QTRY_VERIFY_WITH_TIMEOUT(!client->controller.dirty(), 5000);
    QVERIFY2(screen.failures().isEmpty(), qPrintable(screen.failures()));
    // The subtitle must show the saved name again, so the screen followed the discard and not just
    // the controller.
    QCOMPARE(screen.text(u"settingsSubtitle"_s),
             u"Administração · "_s + QString::fromStdString(client->controller.saved().at("tradeName").get<std::string>()));
}

// Supplies main() with the application object the widgets need. The .moc file is included after
// the class because Q_OBJECT is used in a source file, and moc's output needs the full class
// definition.
QTEST_MAIN(InstitutionSettingsViewTest)
#include "institution_settings_view_test.moc"
