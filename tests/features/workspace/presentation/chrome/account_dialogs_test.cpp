/*
 * Runs the account dialogs against a scripted host: a test queues the steps a user would take in a
 * named dialog, awaits the flow under test, then reads what the host, its session and its
 * repository recorded. The script has to be queued before the flow is awaited, because the dialog
 * opens while the flow runs. Refusals are expected to come back as a feedback entry with the
 * awaited task still ok, so the tests check both. The host is local to a test, while
 * brandNotifiers() is reached through a free function and carries branding between the test and
 * the code it calls.
 */
#include "scripted_workspace_host.h"

#include "app/brand/brand_notifiers.h"
#include "core/domain/clock.h"
#include "core/domain/json_reading.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_local_store.h"
#include "features/workspace/presentation/chrome/account_menu_actions.h"
#include "features/workspace/presentation/chrome/organization_switch.h"
#include "features/workspace/presentation/chrome/password_change_flow.h"
#include "features/workspace/presentation/chrome/profile_actions.h"
#include "features/workspace/presentation/chrome/profile_dialog.h"
#include "features/workspace/presentation/chrome/theme_change.h"
#include "features/workspace/presentation/chrome/user_access_form.h"
#include "support/await.h"

#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTest>

using namespace chrome_testing;
using namespace testing_support;
using namespace testing_support::dialog_steps;

namespace {

// In-memory settings storage for the theme tests. Writing cannot fail here, so a storage failure
// in those tests has to come from the scripted repository.
class MapSettingsStore final : public SettingsLocalStore
{
public:
    std::optional<QString> read(const QString &key) const override
    {
        // A missing key gives nullopt, which keeps it apart from a key stored with empty text.
        if (!entries.contains(key))
            return std::nullopt;
        return entries.value(key);
    }
    bool write(const QString &key, const QString &text) override
    {
        // insert replaces the text already held under the same key, so the last write wins.
        entries.insert(key, text);
        return true;
    }
    QMap<QString, QString> entries;
};

// Notes what a dialog shows, then lets the script go on.
ScriptedDialogService::Step inspect(std::function<void(QDialog &)> check) { return check; }

// Reads the text of a child widget by its object name. A name that matches nothing yields
// "<missing organizationOption1>" or the like, so the later comparison fails with the name in its
// output instead of crashing on a null pointer.
QString childText(QDialog &dialog, const QString &name)
{
    // findChild matches type as well as name, and QPushButton and QLabel are unrelated classes, so
    // each needs its own lookup.
    if (auto *button = dialog.findChild<QPushButton *>(name))
        return button->text();
    if (auto *label = dialog.findChild<QLabel *>(name))
        return label->text();
    return QStringLiteral("<missing %1>").arg(name);
}

// Plays the three steps of an organisation switch without a repository and records how far the
// flow got. Tests fill organizations first, then compare selected and afterSwitches once the flow
// has ended.
struct OrganizationScript
{
    std::vector<Json> organizations;
    // Ids in the order they were chosen, including one whose selection was then refused.
    QStringList selected;
    int afterSwitches = 0;
    // When set, select() throws an ApiFailure with this text and status 403; when empty, the
    // selection succeeds.
    std::optional<QString> failSelectWith;

    // The returned steps hold a pointer to this object, so the script must stay in place and
    // outlive whatever keeps them. Tests therefore declare the script before the object that
    // receives its steps.
    OrganizationSwitchSteps steps()
    {
        // The order is list, select, after. These lambdas only forward to member coroutines and
        // are not coroutines themselves, so a suspended step depends on the script and not on the
        // captures of a lambda that may already be gone.
        return OrganizationSwitchSteps{
            [this]() { return list(); },
            [this](QString id) { return select(std::move(id)); },
            [this]() { return after(); },
        };
    }
    // Returns the member by copy, leaving the list in place if the steps are used again.
    QCoro::Task<std::vector<Json>> list() { co_return organizations; }
    // Takes the id by value so that the coroutine frame owns it across a suspension.
    QCoro::Task<> select(QString id)
    {
        // Recorded before the possible throw, so a test can tell a refused selection from one that
        // was never tried. As this is a coroutine, the exception reaches the caller when it awaits
        // the task.
        selected.append(id);
        if (failSelectWith)
            throw ApiFailure(*failSelectWith, 403);
        co_return;
    }
    QCoro::Task<> after()
    {
        ++afterSwitches;
        co_return;
    }
};

} // namespace

// Qt Test calls the private slots itself and runs a slot once per row when a twin ending in _data
// exists. The object has no fields, so a test keeps its own state in locals and does not lean on
// one that ran earlier.
class AccountDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void passwordChangeReportsItsOutcome_data();
    void passwordChangeReportsItsOutcome();
    void passwordChangeCancelledOrPageGoneDoesNothing();
    void profileDataFromTheProfile();
    void profileDialogTrimsAndSends();
    void profileFailureWords_data();
    void profileFailureWords();
    void guestProfileIsSavedInThisSessionOnly();
    void profileCancelSendsNothing();
    void organizationOptionMarksTheCurrentOne_data();
    void organizationOptionMarksTheCurrentOne();
    void organizationSwitchSelectsVerifiesAndFollows();
    void organizationSwitchWithoutOrganizationsShowsNothing();
    void organizationSwitchClosedSendsNothing();
    void organizationSwitchFailureIsReported();
    void organizationSwitchThroughTheDirectory();
    void organizationListThatIsNoListIsReported();
    void accessFormSendsTypedValuesAndUserId();
    void accessFormCancelledSendsNothing();
    void themeChoiceIsAppliedAndStored();
    void themeStorageFailureIsSilent();
    void accountChoicesReachTheirActions();
    void accountChoicesWaitForAShownPage();
};

// One row for each answer of the session. The refused message has to equal the text the test puts
// into failChangeWith, since the flow is expected to pass it on unchanged.
void AccountDialogsTest::passwordChangeReportsItsOutcome_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("changed") << false << QStringLiteral("A nova palavra-passe será pedida no próximo início de sessão.")
                             << QStringLiteral("Palavra-passe alterada");
    QTest::newRow("refused") << true << QStringLiteral("A palavra-passe actual está errada.")
                             << QStringLiteral("Palavra-passe não alterada");
}

// Both rows type the same passwords and differ only in how the session answers, so a difference in
// feedback can come from nothing else.
void AccountDialogsTest::passwordChangeReportsItsOutcome()
{
    QFETCH(bool, fails);
    QFETCH(QString, message);
    QFETCH(QString, title);
    ScriptedWorkspaceHost host;
    if (fails)
        host.scriptedSession().failChangeWith = QStringLiteral("A palavra-passe actual está errada.");
    // The new password and its confirmation are the same text, so the form can be submitted and
    // the outcome rests with the session.
    host.dialogService.expect(QStringLiteral("changePasswordDialog"),
                              {type(QStringLiteral("changeCurrentInput"), QStringLiteral("antiga-123")),
                               type(QStringLiteral("changeNewInput"), QStringLiteral("nova-segura-9")),
                               type(QStringLiteral("changeConfirmationInput"), QStringLiteral("nova-segura-9")),
                               click(QStringLiteral("changeSubmit"))});
    // Holds for the refused row too: the flow turns the failure into feedback and does not let it
    // escape from the task.
    QVERIFY(await(changePassword(host)).ok());
    QCOMPARE(host.dialogService.failures(), QStringList());
    // The session notes the attempt as "current -> new" even when it refuses, which is why this
    // line needs no branch on fails.
    QCOMPARE(host.scriptedSession().passwordChanges, QStringList{QStringLiteral("antiga-123 -> nova-segura-9")});
    QCOMPARE(host.feedbacks.size(), 1);
    QCOMPARE(host.feedbacks.first().message, message);
    QCOMPARE(host.feedbacks.first().title, title);
    QCOMPARE(host.feedbacks.first().success, !fails);
}

// Two cases share one host, and the empty lists are checked after each. The cancelled case must
// come first, because unmount() in the second leaves the page gone.
void AccountDialogsTest::passwordChangeCancelledOrPageGoneDoesNothing()
{
    ScriptedWorkspaceHost host;
    host.dialogService.expect(QStringLiteral("changePasswordDialog"), {click(QStringLiteral("changeCancel"))});
    QVERIFY(await(changePassword(host)).ok());
    QVERIFY(host.scriptedSession().passwordChanges.isEmpty());
    QVERIFY(host.feedbacks.isEmpty());

    // The page closes while the dialog is up: the answer is dropped.
    host.dialogService.expect(QStringLiteral("changePasswordDialog"),
                              {type(QStringLiteral("changeCurrentInput"), QStringLiteral("antiga-123")),
                               type(QStringLiteral("changeNewInput"), QStringLiteral("nova-segura-9")),
                               type(QStringLiteral("changeConfirmationInput"), QStringLiteral("nova-segura-9")),
                               inspect([&host](QDialog &) { host.unmount(); }), click(QStringLiteral("changeSubmit"))});
    // Submit is clicked after the page has gone, so the dialog does return an answer. The empty
    // lists below show that the flow looks at the page again before it calls the session, and
    // still ends without an error.
    QVERIFY(await(changePassword(host)).ok());
    QVERIFY(host.scriptedSession().passwordChanges.isEmpty());
    QVERIFY(host.feedbacks.isEmpty());
}

// Covers the step from profile JSON to dialog data on its own, with no dialog: a full profile
// first, then an empty object for the fallbacks.
void AccountDialogsTest::profileDataFromTheProfile()
{
    const ProfileDialogData data = profileDialogData(
        Json::parse(R"({"name": "Ana", "email": "ana@example.mz", "phone": 841234567, "role": "analyst", "active": false})"),
        QStringLiteral("Caixa Norte"), QStringLiteral("Orbalend"));
    QCOMPARE(data.name, QStringLiteral("Ana"));
    // The profile holds the phone as a number, 841234567, and the dialog needs text, so a numeric
    // value must be converted and not dropped.
    QCOMPARE(data.phone, QStringLiteral("841234567"));
    QCOMPARE(data.roleLabel, QStringLiteral("Avalista"));
    QVERIFY(!data.active);
    // With nothing in the profile the name stays empty, the role label falls back to "Operador"
    // and the user counts as active. An explicit false, as above, is what turns active off.
    const ProfileDialogData empty = profileDialogData(Json::object(), QString(), QString());
    QCOMPARE(empty.name, QString());
    QCOMPARE(empty.roleLabel, QStringLiteral("Operador"));
    QVERIFY(empty.active);
}

// Follows one save from the dialog to the PATCH, the session check and the feedback, and on the
// way reads what the dialog showed before anything was typed.
void AccountDialogsTest::profileDialogTrimsAndSends()
{
    ScriptedWorkspaceHost host;
    host.scriptedSession().setProfile(
        Json::parse(R"({"id": "u1", "name": "Ana", "email": "ana@example.mz", "role": "manager"})"));
    // Set before the dialog opens, because its subtitle is built from this trade name.
    brandNotifiers().institutionBranding.setValue(Json::parse(R"({"tradeName": "Microcrédito Sol"})"));
    // Counts calls to the callback meant for guest profiles. This profile has no guest flag, so
    // the count must stay at zero.
    int guestUpdates = 0;
    ProfileActions actions(host, [] { return QStringLiteral("Caixa Norte"); }, [&](Json) { ++guestUpdates; });
    QStringList chips;
    host.dialogService.expect(
        QStringLiteral("profileDialog"),
        {inspect([&](QDialog &dialog) {
             for (const QString &name : {QStringLiteral("profileRoleChip"), QStringLiteral("profileOrganizationChip"),
                                         QStringLiteral("profileStateChip")}) {
                 // The value labels share one object name, so the search has to start from the
                 // particular chip. Started from the dialog, it would return the same label for
                 // each of the three names.
                 QWidget *chip = dialog.findChild<QWidget *>(name);
                 chips.append(chip ? chip->findChild<QLabel *>(QStringLiteral("profileChipValue"))->text() : name);
             }
             chips.append(childText(dialog, QStringLiteral("profileSubtitle")));
         }),
         type(QStringLiteral("profileNameInput"), QStringLiteral("  Ana Maria  ")),
         type(QStringLiteral("profileEmailInput"), QStringLiteral(" ana.maria@example.mz ")),
         type(QStringLiteral("profilePhoneInput"), QStringLiteral("   ")), click(QStringLiteral("profileSave"))});
    QVERIFY(await(actions.showProfileDialog()).ok());
    QCOMPARE(host.dialogService.failures(), QStringList());
    // "manager" is shown as "Gestor", the organisation comes from the callback given to
    // ProfileActions, and the state is "Activo" because the profile has no active field. The
    // subtitle was appended last, so it is the fourth entry.
    QCOMPARE(chips, (QStringList{QStringLiteral("Gestor"), QStringLiteral("Caixa Norte"), QStringLiteral("Activo"),
                                 QStringLiteral("Gerencie os seus dados de acesso ao Microcrédito Sol")}));
    const QList<ScriptedRepository::Write> writes = host.repository.writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().method, QStringLiteral("PATCH"));
    QCOMPARE(writes.first().path, QStringLiteral("/me"));
    // Outer spaces are cut, so "  Ana Maria  " is sent as "Ana Maria". A phone of three spaces
    // becomes an empty string and is still part of the body, which lets a user clear the number.
    QCOMPARE(writes.first().body,
             Json::parse(R"({"name": "Ana Maria", "email": "ana.maria@example.mz", "phone": ""})"));
    // A successful write is followed by one session check. A count of zero would mean the session
    // was not asked again after the change.
    QCOMPARE(host.scriptedSession().verifies, 1);
    QCOMPARE(guestUpdates, 0);
    QCOMPARE(host.feedbacks.size(), 1);
    QCOMPARE(host.feedbacks.first().message, QStringLiteral("Perfil actualizado com sucesso."));
    QCOMPARE(host.feedbacks.first().title, QStringLiteral("Perfil actualizado"));
    QVERIFY(host.feedbacks.first().success);
}

void AccountDialogsTest::profileFailureWords_data()
{
    QTest::addColumn<bool>("serverRefuses");
    QTest::addColumn<QString>("message");
    QTest::newRow("server's sentence") << true << QStringLiteral("Email já usado por outro utilizador.");
    QTest::newRow("anything else") << false << QStringLiteral("Não foi possível actualizar o perfil.");
}

// Makes the save fail at one of two points, the PATCH itself or the session check after it, and
// expects the same title with the message of whichever failed.
void AccountDialogsTest::profileFailureWords()
{
    QFETCH(bool, serverRefuses);
    QFETCH(QString, message);
    ScriptedWorkspaceHost host;
    host.scriptedSession().setProfile(Json::parse(R"({"id": "u1", "name": "Ana"})"));
    // Only one failure is armed per row. In the second row the PATCH goes through, so the flow
    // gets as far as the verify that fails.
    if (serverRefuses)
        host.repository.failWrite(QStringLiteral("PATCH"), QStringLiteral("/me"), message, 409);
    else
        host.scriptedSession().failVerifyWith = QStringLiteral("sem resposta");
    ProfileActions actions(host, [] { return QString(); }, {});
    // Save is clicked without typing anything. The flow still sends the profile, otherwise the
    // refused PATCH could not show up in the feedback.
    host.dialogService.expect(QStringLiteral("profileDialog"), {click(QStringLiteral("profileSave"))});
    QVERIFY(await(actions.showProfileDialog()).ok());
    QCOMPARE(host.feedbacks.size(), 1);
    QCOMPARE(host.feedbacks.first().title, QStringLiteral("Perfil não actualizado"));
    QVERIFY(!host.feedbacks.first().success);
    // A failed verify is an ApiFailure too and speaks for itself.
    QCOMPARE(host.feedbacks.first().message, serverRefuses ? message : QStringLiteral("sem resposta"));
}

// The guest flag in the profile sends the changes to the callback in place of the repository, and
// the feedback wording says that they hold for this session.
void AccountDialogsTest::guestProfileIsSavedInThisSessionOnly()
{
    ScriptedWorkspaceHost host;
    host.scriptedSession().setProfile(Json::parse(R"({"id": "guest", "name": "Visitante", "guest": true})"));
    // An optional tells a callback that never ran from one that ran with an empty object.
    std::optional<Json> merged;
    ProfileActions actions(host, [] { return QString(); }, [&](Json changes) { merged = changes; });
    host.dialogService.expect(QStringLiteral("profileDialog"),
                              {type(QStringLiteral("profileNameInput"), QStringLiteral(" Convidado ")),
                               click(QStringLiteral("profileSave"))});
    QVERIFY(await(actions.showProfileDialog()).ok());
    // Neither a write nor a session check may happen for a guest; the callback is the one place
    // the changes go.
    QVERIFY(host.repository.writes().isEmpty());
    QCOMPARE(host.scriptedSession().verifies, 0);
    // QVERIFY leaves the test on failure, so the dereference on the next line is reached only when
    // the callback has set a value.
    QVERIFY(merged);
    // " Convidado " arrives as "Convidado", so trimming applies on the guest path as well as on
    // the sent one.
    QCOMPARE(readText(*merged, "name"), QStringLiteral("Convidado"));
    QCOMPARE(host.feedbacks.size(), 1);
    QCOMPARE(host.feedbacks.first().message, QStringLiteral("Perfil actualizado nesta sessão."));
    QCOMPARE(host.feedbacks.first().title, QStringLiteral("Perfil actualizado"));
    QVERIFY(host.feedbacks.first().success);
}

// The dialog can be left by two buttons and both must count as no answer. Each pass builds a fresh
// host, so a write from the first button cannot be mistaken for one from the second.
void AccountDialogsTest::profileCancelSendsNothing()
{
    for (const QString &button : {QStringLiteral("profileCancel"), QStringLiteral("profileClose")}) {
        ScriptedWorkspaceHost host;
        host.scriptedSession().setProfile(Json::parse(R"({"id": "u1", "name": "Ana"})"));
        ProfileActions actions(host, [] { return QString(); }, {});
        host.dialogService.expect(QStringLiteral("profileDialog"), {click(button)});
        QVERIFY(await(actions.showProfileDialog()).ok());
        // The loop has no data rows to name the case, so the button is put into the failure
        // message.
        QVERIFY2(host.repository.writes().isEmpty(), qPrintable(button));
        QVERIFY(host.feedbacks.isEmpty());
    }
}

// The rows carry the JSON as text and the test parses it. Together they fix when the " · actual"
// suffix appears: the id of the organisation must match organizationId in the profile.
void AccountDialogsTest::organizationOptionMarksTheCurrentOne_data()
{
    QTest::addColumn<QString>("organization");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("text");
    QTest::newRow("current by organizationId")
        << R"({"id": "o1", "name": "Caixa Norte"})" << R"({"organizationId": "o1"})"
        << QStringLiteral("Caixa Norte · actual");
    // The ids are equal here, but the profile uses the key organization_id, which is not looked
    // at, so the name stays bare.
    QTest::newRow("organization_id alone marks nothing")
        << R"({"id": "o1", "name": "Caixa Norte"})" << R"({"organization_id": "o1"})" << QStringLiteral("Caixa Norte");
    QTest::newRow("another organisation") << R"({"id": "o2", "name": "Caixa Sul"})" << R"({"organizationId": "o1"})"
                                          << QStringLiteral("Caixa Sul");
    // The number 7 and the string "7" count as the same id, because both are turned into text
    // before they are compared.
    QTest::newRow("ids compared as text") << R"({"id": 7, "name": "Sete"})" << R"({"organizationId": "7"})"
                                          << QStringLiteral("Sete · actual");
}

void AccountDialogsTest::organizationOptionMarksTheCurrentOne()
{
    QFETCH(QString, organization);
    QFETCH(QString, profile);
    QFETCH(QString, text);
    QCOMPARE(organizationOptionText(Json::parse(organization.toStdString()), Json::parse(profile.toStdString())), text);
}

// The full path of a switch: list the organisations, show one button for each, select the clicked
// one, verify the session, then run the page's own follow-up.
void AccountDialogsTest::organizationSwitchSelectsVerifiesAndFollows()
{
    ScriptedWorkspaceHost host;
    host.scriptedSession().setProfile(Json::parse(R"({"id": "u1", "organizationId": "o1"})"));
    OrganizationScript script;
    // The position in this list gives the button its name, so "o2" at index 1 is
    // organizationOption1.
    script.organizations = {Json::parse(R"({"id": "o1", "name": "Caixa Norte"})"),
                            Json::parse(R"({"id": "o2", "name": "Caixa Sul"})")};
    QStringList options;
    host.dialogService.expect(QStringLiteral("organizationSwitchDialog"),
                              {inspect([&](QDialog &dialog) {
                                   // Read before the click, while the dialog and its buttons still
                                   // exist.
                                   options = {childText(dialog, QStringLiteral("organizationOption0")),
                                              childText(dialog, QStringLiteral("organizationOption1"))};
                               }),
                               click(QStringLiteral("organizationOption1"))});
    QVERIFY(await(selectOrganization(host, script.steps())).ok());
    QCOMPARE(options, (QStringList{QStringLiteral("Caixa Norte · actual"), QStringLiteral("Caixa Sul")}));
    QCOMPARE(script.selected, QStringList{QStringLiteral("o2")});
    QCOMPARE(host.scriptedSession().verifies, 1);
    QCOMPARE(script.afterSwitches, 1);
    // A successful switch reports nothing itself; what the user sees next is left to the after
    // step.
    QVERIFY(host.feedbacks.isEmpty());
}

// No dialog is queued on purpose: with an empty list the flow must end before it opens one.
void AccountDialogsTest::organizationSwitchWithoutOrganizationsShowsNothing()
{
    ScriptedWorkspaceHost host;
    OrganizationScript script;
    QVERIFY(await(selectOrganization(host, script.steps())).ok());
    QVERIFY(host.dialogService.shown().isEmpty());
    QVERIFY(host.feedbacks.isEmpty());
    QVERIFY(script.selected.isEmpty());
}

// Closing the dialog gives no id, so select, verify and the follow-up must all be skipped, and
// nothing is reported.
void AccountDialogsTest::organizationSwitchClosedSendsNothing()
{
    ScriptedWorkspaceHost host;
    OrganizationScript script;
    script.organizations = {Json::parse(R"({"id": "o1", "name": "Caixa Norte"})")};
    host.dialogService.expect(QStringLiteral("organizationSwitchDialog"), {click(QStringLiteral("organizationSwitchClose"))});
    QVERIFY(await(selectOrganization(host, script.steps())).ok());
    QCOMPARE(host.dialogService.failures(), QStringList());
    QVERIFY(script.selected.isEmpty());
    QCOMPARE(host.scriptedSession().verifies, 0);
    QCOMPARE(script.afterSwitches, 0);
    QVERIFY(host.feedbacks.isEmpty());
}

// The throw in select() ends the sequence, so the session is not verified and the page does not
// follow a switch that did not happen. The message is the one from the failure, under a fixed
// title.
void AccountDialogsTest::organizationSwitchFailureIsReported()
{
    ScriptedWorkspaceHost host;
    OrganizationScript script;
    script.organizations = {Json::parse(R"({"id": "o1", "name": "Caixa Norte"})")};
    script.failSelectWith = QStringLiteral("Não pertence a esta organização.");
    host.dialogService.expect(QStringLiteral("organizationSwitchDialog"), {click(QStringLiteral("organizationOption0"))});
    QVERIFY(await(selectOrganization(host, script.steps())).ok());
    QCOMPARE(host.scriptedSession().verifies, 0);
    QCOMPARE(script.afterSwitches, 0);
    QCOMPARE(host.feedbacks.size(), 1);
    QCOMPARE(host.feedbacks.first().message, QStringLiteral("Não pertence a esta organização."));
    QCOMPARE(host.feedbacks.first().title, QStringLiteral("Operação não concluída"));
    QVERIFY(!host.feedbacks.first().success);
}

// Uses the real directory steps over the scripted repository, so that the paths and the body are
// checked too. The script object supplies only the after step.
void AccountDialogsTest::organizationSwitchThroughTheDirectory()
{
    ScriptedWorkspaceHost host;
    host.scriptedSession().setProfile(Json::parse(R"({"id": "u1", "organizationId": "o1"})"));
    // The answer must be in place before the flow starts, since listing is its first step.
    host.repository.answer(QStringLiteral("/organizations/mine"),
                           Json::parse(R"([{"id": "o1", "name": "Caixa Norte"}, {"id": "o2", "name": "Caixa Sul"}])"));
    OrganizationScript page;
    host.dialogService.expect(QStringLiteral("organizationSwitchDialog"), {click(QStringLiteral("organizationOption1"))});
    QVERIFY(await(selectOrganization(host, directorySwitchSteps(host, [&page] { return page.after(); }))).ok());
    QCOMPARE(host.dialogService.failures(), QStringList());
    const QList<ScriptedRepository::Write> writes = host.repository.writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().method, QStringLiteral("POST"));
    QCOMPARE(writes.first().path, QStringLiteral("/organizations/select"));
    // The id of the clicked option travels as organizationId, the same key that marks the current
    // organisation in the profile.
    QCOMPARE(writes.first().body, Json::parse(R"({"organizationId": "o2"})"));
    QCOMPARE(host.scriptedSession().verifies, 1);
    QCOMPARE(page.afterSwitches, 1);
    QVERIFY(host.feedbacks.isEmpty());
}

// The directory answers with an object where an array is expected. That must be reported as a
// failure and not be treated like an empty list, which would end in silence.
void AccountDialogsTest::organizationListThatIsNoListIsReported()
{
    ScriptedWorkspaceHost host;
    host.repository.answer(QStringLiteral("/organizations/mine"), Json::parse(R"({"id": "o1"})"));
    QVERIFY(await(selectOrganization(host, directorySwitchSteps(host, {}))).ok());
    QVERIFY(host.dialogService.shown().isEmpty());
    QVERIFY(host.repository.writes().isEmpty());
    QCOMPARE(host.feedbacks.size(), 1);
    QCOMPARE(host.feedbacks.first().title, QStringLiteral("Operação não concluída"));
    // Only the presence of a message is checked, so its wording may change without touching this
    // test.
    QVERIFY(!host.feedbacks.first().message.isEmpty());
}

// Checks the form twice: first the fields built from the user, then the body that comes back after
// editing. Values are text inside the form and must regain their JSON types on the way out.
void AccountDialogsTest::accessFormSendsTypedValuesAndUserId()
{
    const Json user = Json::parse(R"({"id": "3f0c8a52-1b7e-4c1a-9d4e-2a6b8c0d1e2f", "name": "Rui", "role": "operator",
                                      "active": true})");
    const QList<Field> fields = userAccessFields(user);
    // Checked before the indexed reads, because QList::at requires an index within the list.
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields.at(1).initialValue, QStringLiteral("operator"));
    // The boolean true is held as the text "true", and the type "bool" is what records how to turn
    // it back.
    QCOMPARE(fields.at(2).initialValue, QStringLiteral("true"));
    QCOMPARE(fields.at(2).type, QStringLiteral("bool"));

    ScriptedWorkspaceHost host;
    QString title;
    host.dialogService.expect(QStringLiteral("recordForm"),
                              {inspect([&](QDialog &dialog) { title = childText(dialog, QStringLiteral("recordFormTitle")); }),
                               type(QStringLiteral("nameInput"), QStringLiteral("Rui Manuel")),
                               choose(QStringLiteral("roleInput"), QStringLiteral("analyst")),
                               choose(QStringLiteral("activeInput"), QStringLiteral("false")),
                               click(QStringLiteral("recordFormSubmit"))});
    QVERIFY(await(editUser(host, user)).ok());
    QCOMPARE(host.dialogService.failures(), QStringList());
    QCOMPARE(title, QStringLiteral("Gerir acesso"));
    // The form sends through the host's mutations, so the request is looked for here and not in
    // the repository's writes.
    QCOMPARE(host.mutations.size(), 1);
    QCOMPARE(host.mutations.first().method, QStringLiteral("PUT"));
    QCOMPARE(host.mutations.first().path, QStringLiteral("/users"));
    const Json &body = host.mutations.first().body;
    QCOMPARE(fieldOf(body, "name"), Json("Rui Manuel"));
    QCOMPARE(fieldOf(body, "role"), Json("analyst"));
    // The choice was the text "false"; the body must hold the JSON boolean, which is not equal to
    // the string.
    QCOMPARE(fieldOf(body, "active"), Json(false));
    // The id is not something the form asks for. It is taken from the user being edited and added
    // to the body under the name userId.
    QCOMPARE(fieldOf(body, "userId"), Json("3f0c8a52-1b7e-4c1a-9d4e-2a6b8c0d1e2f"));
}

void AccountDialogsTest::accessFormCancelledSendsNothing()
{
    ScriptedWorkspaceHost host;
    host.dialogService.expect(QStringLiteral("recordForm"), {click(QStringLiteral("recordFormCancel"))});
    QVERIFY(await(editUser(host, Json::parse(R"({"id": "u1", "name": "Rui", "role": "operator", "active": true})"))).ok());
    QVERIFY(host.mutations.isEmpty());
}

// One choice has to reach four places: the callback that applies it, the shared branding, the
// saved settings and the repository. ThemeMode::dark is written as "Escuro" in the last three.
void AccountDialogsTest::themeChoiceIsAppliedAndStored()
{
    ScriptedRepository repository;
    MapSettingsStore store;
    // A fixed time keeps the controller's results the same on every run. Repository, store and
    // clock are declared before the controller, so they are destroyed after it.
    const FixedClock clock(QDateTime(QDate(2027, 3, 15), QTime(9, 30), Qt::UTC));
    InstitutionSettingsController settings(QStringLiteral("Ana"), QStringLiteral("Caixa Norte"), repository,
                                           QStringLiteral("org-1"), store, clock);
    QList<ThemeMode> applied;
    QVERIFY(await(changeTheme(ThemeMode::dark, [&](ThemeMode mode) { applied.append(mode); }, &settings)).ok());
    QCOMPARE(applied, QList<ThemeMode>{ThemeMode::dark});
    QCOMPARE(readText(brandNotifiers().institutionBranding.value(), "theme"), QStringLiteral("Escuro"));
    QCOMPARE(readText(settings.saved(), "theme"), QStringLiteral("Escuro"));
    QCOMPARE(repository.writes().size(), 1);
    QCOMPARE(repository.writes().first().path, QStringLiteral("/organization-settings/batch"));
    // The batch body is an object with a settings array, and the theme is its first entry.
    QCOMPARE(repository.writes().first().body["settings"][0]["value"], Json("Escuro"));

    // The other two modes are checked through the mapping alone, without another save.
    QCOMPARE(themeSettingText(ThemeMode::light), QStringLiteral("Claro"));
    QCOMPARE(themeSettingText(ThemeMode::system), QStringLiteral("Sistema"));
}

// Storing the theme is secondary to switching it: a failed write must neither stop the switch nor
// surface as an error, and the same holds when there is nowhere to store it.
void AccountDialogsTest::themeStorageFailureIsSilent()
{
    ScriptedRepository repository;
    repository.failWrite(QStringLiteral("POST"), QStringLiteral("/organization-settings/batch"),
                         QStringLiteral("Sem ligação."), 0);
    MapSettingsStore store;
    const FixedClock clock(QDateTime(QDate(2027, 3, 15), QTime(9, 30), Qt::UTC));
    InstitutionSettingsController settings(QStringLiteral("Ana"), QStringLiteral("Caixa Norte"), repository,
                                           QStringLiteral("org-1"), store, clock);
    QList<ThemeMode> applied;
    const auto outcome = await(changeTheme(ThemeMode::light, [&](ThemeMode mode) { applied.append(mode); }, &settings));
    // The POST was refused, yet the task is ok, and the lines below show that the mode and the
    // branding changed all the same.
    QVERIFY(outcome.ok());
    QCOMPARE(applied, QList<ThemeMode>{ThemeMode::light});
    QCOMPARE(readText(brandNotifiers().institutionBranding.value(), "theme"), QStringLiteral("Claro"));

    // No settings controller yet: the theme still switches.
    const auto withoutSettings = await(changeTheme(ThemeMode::dark, [&](ThemeMode mode) { applied.append(mode); }, {}));
    QVERIFY(withoutSettings.ok());
    // applied still holds light from the first call, so only the last entry belongs to this one.
    QCOMPARE(applied.last(), ThemeMode::dark);
    QCOMPARE(readText(brandNotifiers().institutionBranding.value(), "theme"), QStringLiteral("Escuro"));
}

// Runs the menu values one after another on a single host and checks where each ends up. The
// dialogs are cancelled at once, because their own behaviour is covered by the tests above.
void AccountDialogsTest::accountChoicesReachTheirActions()
{
    ScriptedWorkspaceHost host;
    host.scriptedSession().setProfile(Json::parse(R"({"id": "u1", "organizationId": "o1"})"));
    OrganizationScript script;
    script.organizations = {Json::parse(R"({"id": "o1", "name": "Caixa Norte"})")};
    AccountMenuActions actions(host, {}, [] { return QStringLiteral("Caixa Norte"); }, script.steps());

    // This choice opens no dialog; it becomes a selection of the page "general-settings".
    QVERIFY(await(actions.run(QStringLiteral("settings"))).ok());
    QCOMPARE(host.selections, QStringList{QStringLiteral("general-settings")});

    host.dialogService.expect(QStringLiteral("profileDialog"), {click(QStringLiteral("profileCancel"))});
    host.dialogService.expect(QStringLiteral("changePasswordDialog"), {click(QStringLiteral("changeCancel"))});
    host.dialogService.expect(QStringLiteral("organizationSwitchDialog"),
                              {click(QStringLiteral("organizationSwitchClose"))});
    for (const QString &value : {QStringLiteral("profile"), QStringLiteral("password"), QStringLiteral("organization"),
                                 QStringLiteral("unknown")})
        QVERIFY(await(actions.run(value)).ok());
    // Four values were run but three dialogs appear, in the order of the calls: "unknown" is
    // ignored without an error.
    QCOMPARE(host.dialogService.shown(), (QStringList{QStringLiteral("profileDialog"),
                                                      QStringLiteral("changePasswordDialog"),
                                                      QStringLiteral("organizationSwitchDialog")}));
    QCOMPARE(host.dialogService.failures(), QStringList());

    // Comes last, once the choices that need a signed-in page have been checked.
    QVERIFY(await(actions.run(QStringLiteral("logout"))).ok());
    QCOMPARE(host.scriptedSession().logouts, 1);
    QVERIFY(host.feedbacks.isEmpty());
}

// With the page gone, the choices that open a dialog or select a page must do nothing and still
// end ok, while logout goes through.
void AccountDialogsTest::accountChoicesWaitForAShownPage()
{
    ScriptedWorkspaceHost host;
    OrganizationScript script;
    // The list is filled so that a missing organisation dialog is due to the closed page and not
    // to an empty list.
    script.organizations = {Json::parse(R"({"id": "o1", "name": "Caixa Norte"})")};
    AccountMenuActions actions(host, {}, {}, script.steps());
    host.unmount();
    for (const QString &value : {QStringLiteral("profile"), QStringLiteral("password"), QStringLiteral("organization"),
                                 QStringLiteral("settings")})
        QVERIFY(await(actions.run(value)).ok());
    QVERIFY(host.dialogService.shown().isEmpty());
    QVERIFY(host.selections.isEmpty());
    // Signing out needs no page.
    QVERIFY(await(actions.run(QStringLiteral("logout"))).ok());
    QCOMPARE(host.scriptedSession().logouts, 1);
}

// With Qt Widgets in use, the macro's main creates the QApplication that the dialogs need. The moc
// file is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(AccountDialogsTest)
#include "account_dialogs_test.moc"
