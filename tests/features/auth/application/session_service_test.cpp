/*
 * Exercises SessionService against a scripted gateway and transport, with a real
 * ReliableRepository, an in-memory store and a fixed clock between them. A test slot builds its
 * own Rig, sets the "/me" answer, a failure or the gateway's state, and runs calls to completion
 * with await. It then checks the outcome, the profile, the recorded gateway calls and requests,
 * and how often changed was emitted. A slot ending in _data supplies the rows that the slot of the
 * same name reads with QFETCH. Two tests also put an AppSession on top, to check guest edits and
 * the notifications it passes on.
 */
#include "core/api/device_operational_store.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/domain/errors.h"
#include "core/storage/memory_key_value_store.h"
#include "features/auth/application/session_service.h"
#include "features/auth/application/session_view_model.h"
#include "session_fakes.h"
#include "support/await.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

// QTest::addColumn and QFETCH carry values through QMetaType, so a column of type Json does not
// compile without this. The macro has to stand outside any namespace and before the first use of
// the type.
Q_DECLARE_METATYPE(Json)

using testing_support::await;
using Sent = ScriptedTransport::Sent;

namespace {

// Equal to FakeGateway::userAfterSignIn, so the id in the "/me" answer is that of the user whom
// the gateway signs in.
const QString userId = QStringLiteral("u-1");

// A session service over a scripted gateway and REST transport.
struct Rig
{
    // The lambda for the current user reads gateway.userId on each call, so the repository follows
    // sign-ins and sign-outs that happen later. Two lambdas here capture this, so a Rig must stay
    // where it was built and cannot be copied or moved.
    Rig()
        : store(keyValues), clock(QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC)),
          api([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, QStringLiteral("scope"), transport,
              store, [this] { return gateway.userId; }, clock),
          service(gateway, api), changes(&service, &SessionService::changed)
    {
        // The answer is looked up in me at the time of the request, so a test can assign rig.me
        // between two calls and the next read sees it. Other paths go to publicAnswer.
        transport.answer = [this](const Sent &request) -> Json {
            if (request.path == QLatin1String("/me")) {
                // Rethrowing does not consume the exception: once set, meFailure fails each read
                // of "/me" until a test clears it.
                if (meFailure)
                    std::rethrow_exception(meFailure);
                return me;
            }
            return publicAnswer(request);
        };
    }

    // Sets the answer first, because login() reads "/me" before it returns. QVERIFY2 leaves only
    // this helper when it fails: the failure is recorded, but the calling slot runs on, possibly
    // without a profile.
    void signIn(const Json &answer)
    {
        me = answer;
        const auto outcome = await(service.login(QStringLiteral("ana@caixa.co.mz"), QStringLiteral("segredo-1")));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    }

    // The order of these members matters. They are constructed from top to bottom and each may use
    // those above it: store needs keyValues, api needs transport, store and clock, service needs
    // gateway and api, and the spy needs service. Destruction runs the other way.
    FakeGateway gateway;
    ScriptedTransport transport;
    MemoryKeyValueStore keyValues;
    DeviceOperationalStore store;
    FixedClock clock;
    ReliableRepository api;
    SessionService service;
    QSignalSpy changes;
    Json me = meAnswer(userId, "manager");
    std::exception_ptr meFailure;
    // An empty object is enough for requests whose answer the test does not look at, such as the
    // activation in passwordSetUp. A registration needs a session in its answer, so those tests
    // set their own function.
    std::function<Json(const Sent &)> publicAnswer = [](const Sent &) { return Json::object(); };
};

// Needs a profile to be present, since it dereferences the result without a check. A profile
// without a role reads as empty text.
QString profileRole(const SessionService &service)
{
    return QString::fromStdString(service.profile()->value("role", std::string()));
}

// An empty refreshToken still yields the key, with an empty text as its value. The row "empty
// refresh token" relies on this to differ from an answer with no session at all.
Json registrationAnswer(const QString &refreshToken)
{
    return Json{{"session", Json{{"access_token", "a"}, {"refresh_token", refreshToken.toStdString()}}},
                {"organization", Json{{"id", "o"}}}};
}

} // namespace

// There are no members and no init slot: state lives in the Rig local to each test, so a slot can
// be run alone or in another order.
class SessionServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void verifyAcceptsOnlyActiveMembersOfTheFourRoles_data();
    void verifyAcceptsOnlyActiveMembersOfTheFourRoles();
    void rereadAnnouncesOnlyANewUserOrRole();
    void failedVerifyKeepsOrEndsTheSession_data();
    void failedVerifyKeepsOrEndsTheSession();
    void unreachableServerAnswersWithTheStoredProfile();
    void answerForAnEarlierUserIsDropped();
    void restoreWithoutSessionReadsNothing();
    void guestModeIsLocalAndReadOnly();
    void failedSignOutStillSignsOut();
    void gatewayEventsDriveTheSession();
    void registrationRepeatsItsKeyUntilItSucceeds();
    void registrationFailures_data();
    void registrationFailures();
    void registrationKeyShape();
    void recoveryNeedsAnAddressWithADot_data();
    void recoveryNeedsAnAddressWithADot();
    void passwordSetUp();
    void passwordSetUpWithoutToken();
    void newPasswordsAreTrimmedAndAtLeastEight_data();
    void newPasswordsAreTrimmedAndAtLeastEight();
    void appSessionFollowsTheService();
};

// Roles arrive as server codes or as Portuguese words and are stored as one of four codes:
// "Avalista" becomes analyst, and " Fiador " loses its blanks and becomes guarantor. An unknown
// role or an inactive member is refused, even when the role alone would pass.
void SessionServiceTest::verifyAcceptsOnlyActiveMembersOfTheFourRoles_data()
{
    QTest::addColumn<Json>("role");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("storedRole");   // empty: refused
    QTest::newRow("manager") << Json("manager") << true << QStringLiteral("manager");
    QTest::newRow("Gestor de Crédito") << Json("Gestor de Crédito") << true << QStringLiteral("manager");
    QTest::newRow("Operador") << Json("Operador") << true << QStringLiteral("operator");
    QTest::newRow("Avalista") << Json("Avalista") << true << QStringLiteral("analyst");
    QTest::newRow(" Fiador ") << Json(" Fiador ") << true << QStringLiteral("guarantor");
    QTest::newRow("inactive manager") << Json("manager") << false << QString();
    QTest::newRow("auditor") << Json("auditor") << true << QString();
    // Json() is null, not empty text; a role that is null is refused like an unknown one.
    QTest::newRow("role missing") << Json() << true << QString();
}

void SessionServiceTest::verifyAcceptsOnlyActiveMembersOfTheFourRoles()
{
    QFETCH(Json, role);
    QFETCH(bool, active);
    QFETCH(QString, storedRole);
    Rig rig;
    rig.me = meAnswer(userId, role, active);

    // The transport answers "/me" normally in each row, so the 403 expected for a refusal is
    // produced on this side and does not come from the server.
    const auto outcome = await(rig.service.login(QStringLiteral("ana@caixa.co.mz"), QStringLiteral("x")));
    if (storedRole.isEmpty()) {
        QCOMPARE(outcome.errorText(), QStringLiteral("Perfil sem acesso."));
        QCOMPARE(outcome.apiStatus(), 403);
        QVERIFY(!rig.service.profile());
    } else {
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(profileRole(rig.service), storedRole);
        // Signing in at the gateway and loading the profile together count as one change.
        QCOMPARE(rig.changes.size(), 1);
    }
}

// Follows the counter of changed over three rereads. It stays at 1 while the user id and the
// normalised role are the same, and goes to 2 when the role becomes analyst.
void SessionServiceTest::rereadAnnouncesOnlyANewUserOrRole()
{
    Rig rig;
    rig.signIn(meAnswer(userId, "operator"));
    QCOMPARE(rig.changes.size(), 1);

    // Another name: the profile is replaced without a word.
    rig.me = meAnswer(userId, "operator", true, QStringLiteral("Ana Maria"));
    // verify() has to reach the transport here although the clock stands still and nothing cleared
    // the read cache; a cached answer would still carry the old name.
    QVERIFY(await(rig.service.verify()).ok());
    QCOMPARE(rig.changes.size(), 1);
    QCOMPARE(rig.service.profile()->value("name", std::string()), std::string("Ana Maria"));

    // The same role in other words is no change either.
    rig.me = meAnswer(userId, "Operador");
    QVERIFY(await(rig.service.verify()).ok());
    QCOMPARE(rig.changes.size(), 1);

    // A new role is: the root then builds a fresh workspace.
    rig.me = meAnswer(userId, "analyst");
    QVERIFY(await(rig.service.verify()).ok());
    QCOMPARE(rig.changes.size(), 2);
    QCOMPARE(profileRole(rig.service), QStringLiteral("analyst"));
}

// Status 0 stands for a server that gave no answer. Only 401 and 403 say that the user has no
// access any more; a 404 or a missing answer says nothing about that, so the profile stays.
void SessionServiceTest::failedVerifyKeepsOrEndsTheSession_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("signedOut");
    QTest::newRow("401 signs out") << 401 << true;
    QTest::newRow("403 signs out") << 403 << true;
    QTest::newRow("404 keeps") << 404 << false;
    QTest::newRow("no answer and no copy keeps") << 0 << false;
}

void SessionServiceTest::failedVerifyKeepsOrEndsTheSession()
{
    QFETCH(int, status);
    QFETCH(bool, signedOut);
    Rig rig;
    rig.signIn(meAnswer(userId, "manager"));
    // The sign-in above left a copy of "/me" behind. Both the stored data and the read cache have
    // to go, or the row with status 0 could be answered from that copy and verify() would succeed.
    rig.keyValues = MemoryKeyValueStore();   // no stored copy to fall back on
    rig.api.clearReadCache();
    rig.meFailure = std::make_exception_ptr(ApiFailure(QStringLiteral("falhou"), status));

    const auto outcome = await(rig.service.verify());
    QCOMPARE(outcome.apiStatus(), status);
    QCOMPARE(!rig.service.profile(), signedOut);
    // One change comes from signIn; a second is expected only where the failure ends the session.
    QCOMPARE(rig.changes.size(), signedOut ? 2 : 1);
}

// The counterpart of the status 0 row above: here the copy saved during signIn is left in place,
// so verify() succeeds with it instead of reporting the failure.
void SessionServiceTest::unreachableServerAnswersWithTheStoredProfile()
{
    Rig rig;
    rig.signIn(meAnswer(userId, "manager"));
    rig.meFailure = std::make_exception_ptr(ApiFailure(QStringLiteral("Servidor indisponível."), 0));
    QVERIFY(await(rig.service.verify()).ok());
    QCOMPARE(profileRole(rig.service), QStringLiteral("manager"));
}

// The sign-out runs inside the transport's answer, so it is complete before the profile arrives.
// The service therefore has to check after its wait that the session it asked for still exists;
// storing the answer unchecked would bring the user back.
void SessionServiceTest::answerForAnEarlierUserIsDropped()
{
    Rig rig;
    rig.signIn(meAnswer(userId, "manager"));
    // The read of "/me" is slow; meanwhile the user signs out.
    rig.transport.answer = [&rig](const Sent &) -> Json {
        QCoro::waitFor(rig.service.logout());
        return meAnswer(userId, "manager");
    };
    // Makes the read go to the transport, since the sign-out happens only there.
    rig.api.clearReadCache();
    await(rig.service.verify());
    QVERIFY(!rig.service.profile());
}

// Without a gateway session, restore() succeeds and sends no request. The second half sets the
// user directly on the gateway, as if a session had been kept from an earlier run.
void SessionServiceTest::restoreWithoutSessionReadsNothing()
{
    Rig rig;
    QVERIFY(await(rig.service.restore()).ok());
    QVERIFY(rig.transport.sent.isEmpty());
    QVERIFY(!rig.service.profile());

    // With a session whose profile the server refuses, restore still ends quietly.
    rig.gateway.userId = userId;
    // login() reports this role as a 403; restore() leaves the profile empty as well but returns
    // success.
    rig.me = meAnswer(userId, "auditor");
    QVERIFY(await(rig.service.restore()).ok());
    QVERIFY(!rig.service.profile());
}

// Takes one Rig through guest mode, sign-out and a real sign-in. The transport's list of requests
// must stay empty until the sign-in, which shows that writes, verify() and profile edits by a
// guest are handled without the server.
void SessionServiceTest::guestModeIsLocalAndReadOnly()
{
    Rig rig;
    rig.service.enterGuest();
    QCOMPARE(rig.changes.size(), 1);
    QCOMPARE(rig.service.profile()->value("name", std::string()), std::string("Visitante"));
    QCOMPARE(rig.service.profile()->value("guest", false), true);

    // For a guest, activeRepository() is not the api object: it refuses the write itself with 403.
    const auto write = await(rig.service.activeRepository().write(QStringLiteral("POST"), QStringLiteral("/clients"), Json::object()));
    QCOMPARE(write.apiStatus(), 403);
    QVERIFY(await(rig.service.verify()).ok());

    // A guest's profile edits stay on this device, in memory; a signed-in
    // user's profile changes only through the server.
    AppSession session(rig.service);
    // The merge replaces the keys it is given and keeps the rest, so the guest flag survives.
    session.mergeGuestProfile(Json{{"name", "Visitante Teste"}, {"phone", "+258840000000"}});
    QCOMPARE(rig.service.profile()->value("name", std::string()), std::string("Visitante Teste"));
    QCOMPARE(rig.service.profile()->value("phone", std::string()), std::string("+258840000000"));
    QCOMPARE(rig.service.profile()->value("guest", false), true);
    QVERIFY(rig.transport.sent.isEmpty());

    QVERIFY(await(rig.service.logout()).ok());
    // A guest has no session at the gateway, so signing out must not call it.
    QVERIFY(!rig.gateway.calls.contains(QStringLiteral("logout()")));
    QVERIFY(rig.transport.sent.isEmpty());
    QVERIFY(!rig.service.profile());
    // Compares addresses: after guest mode the same api object is in use again. The cast gives
    // both sides of QCOMPARE the same pointer type.
    QCOMPARE(&rig.service.activeRepository(), static_cast<Repository *>(&rig.api));

    rig.signIn(meAnswer(userId, "Gestor"));
    // A copy, not a reference: a reference would be compared with itself below and the check could
    // not fail.
    const Json signedIn = *rig.service.profile();
    session.mergeGuestProfile(Json{{"name", "Outro Nome"}});
    QCOMPARE(*rig.service.profile(), signedIn);
}

// The error reaches the caller, yet the local profile is dropped all the same, so an unreachable
// server cannot keep a user signed in on this device.
void SessionServiceTest::failedSignOutStillSignsOut()
{
    Rig rig;
    rig.signIn(meAnswer(userId, "manager"));
    rig.gateway.logoutFailure = std::make_exception_ptr(ApiFailure(QStringLiteral("Servidor indisponível."), 0));
    const auto outcome = await(rig.service.logout());
    QCOMPARE(outcome.errorText(), QStringLiteral("Servidor indisponível."));
    QVERIFY(!rig.service.profile());
}

// Emits the gateway's signals directly and reads the counter straight after, so the service has to
// react within the emit. A queued connection would fail these checks.
void SessionServiceTest::gatewayEventsDriveTheSession()
{
    Rig rig;
    rig.signIn(meAnswer(userId, "manager"));
    const int before = rig.changes.size();

    emit rig.gateway.sessionChanged(true);   // nothing to do
    QCOMPARE(rig.changes.size(), before);
    QVERIFY(rig.service.profile());

    emit rig.gateway.sessionChanged(false);   // the session is gone
    QCOMPARE(rig.changes.size(), before + 1);
    QVERIFY(!rig.service.profile());

    // The recovery state does not need a signed-in user: the profile was already dropped by the
    // event before.
    emit rig.gateway.passwordRecoveryRequested();
    QCOMPARE(rig.changes.size(), before + 2);
    QVERIFY(rig.service.passwordRecovery());
}

// After status 0 the client cannot know whether the server carried out the registration. The retry
// therefore repeats the same clientOperationId and slug, and only a success ends the use of that
// key.
void SessionServiceTest::registrationRepeatsItsKeyUntilItSucceeds()
{
    Rig rig;
    int attempts = 0;
    rig.publicAnswer = [&attempts](const Sent &) -> Json {
        // Only the first attempt fails; the second and the third, made at the end of the test,
        // succeed.
        if (++attempts == 1)
            throw ApiFailure(QStringLiteral("Servidor indisponível."), 0);
        return registrationAnswer(QStringLiteral("refresh-of-registration"));
    };
    // The arguments have blanks around them on purpose, to show which ones are trimmed on the way
    // to the request.
    const auto registerOnce = [&rig] {
        return await(rig.service.registerInstitution(QStringLiteral("  Ana Macuácua "), QStringLiteral(" ana@caixa.co.mz "),
                                                     QStringLiteral(" segredo-1 "), QStringLiteral(" Caixa Norte ")));
    };
    QCOMPARE(registerOnce().apiStatus(), 0);
    QVERIFY(registerOnce().ok());
    QVERIFY(rig.service.profile());
    QVERIFY(rig.gateway.calls.contains(QStringLiteral("adoptSession(refresh-of-registration)")));

    // The transport records reads of "/me" as well, so the registrations are picked out by path
    // before they are counted.
    QList<Json> registrations;
    for (const Sent &sent : rig.transport.sent) {
        if (sent.path == QLatin1String("/organizations/register"))
            registrations.append(*sent.body);
    }
    QCOMPARE(registrations.size(), 2);
    const Json first = registrations.at(0);
    const Json second = registrations.at(1);
    QCOMPARE(second.value("clientOperationId", ""), first.value("clientOperationId", ""));
    QCOMPARE(second.value("slug", ""), first.value("slug", ""));
    QCOMPARE(first.value("managerName", ""), std::string("Ana Macuácua"));
    QCOMPARE(first.value("managerEmail", ""), std::string("ana@caixa.co.mz"));
    QCOMPARE(first.value("organizationName", ""), std::string("Caixa Norte"));
    // The password is sent as typed, unlike the name, address and institution. updatePassword()
    // and changePassword() do trim a new password.
    QCOMPARE(first.value("password", ""), std::string(" segredo-1 "));
    // Without its dashes the key has 32 digits, and the last sixteen are its fourth and fifth
    // groups: 11111111-2222-4333-8444-555555555555 would give org-8444555555555555. The check
    // below removes the dashes from a copy, because remove() changes the string in place and key
    // is const.
    const QString key = QString::fromStdString(first.value("clientOperationId", ""));
    // The slug takes the key's last sixteen hexadecimal digits.
    QCOMPARE(QString::fromStdString(first.value("slug", "")), QStringLiteral("org-") + QString(key).remove(u'-').right(16));

    // After a success, a later registration gets a key of its own.
    QVERIFY(registerOnce().ok());
    // Searches from the end, since the latest registration is wanted and other requests may follow
    // it.
    const auto third = std::find_if(rig.transport.sent.crbegin(), rig.transport.sent.crend(), [](const Sent &sent) {
        return sent.path == QLatin1String("/organizations/register");
    });
    QVERIFY(third->body->value("clientOperationId", "") != first.value("clientOperationId", ""));
}

// A row with a status makes the transport throw serverMessage; a row with status 0 makes it return
// answer instead. The last two columns are what the caller gets to see.
void SessionServiceTest::registrationFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("serverMessage");
    QTest::addColumn<Json>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("apiStatus");
    const QString taken = QStringLiteral("Este email já possui uma conta de acesso. Entre com essa conta ou use "
                                         "“Esqueci a palavra-passe” para recuperar o acesso.");
    QTest::newRow("409 about the e-mail") << 409 << QStringLiteral("O email indicado já está registado.") << Json() << taken << 409;
    QTest::newRow("409 already been registered") << 409 << QStringLiteral("User already been registered") << Json() << taken << 409;
    // A 409 alone does not mean that the address is taken. This one concerns the identifier, so
    // the server's own message has to come through; replacing it would send the user to a password
    // recovery that cannot help.
    QTest::newRow("409 about the slug passes") << 409 << QStringLiteral("O identificador já pertence a outra instituição.") << Json()
                                               << QStringLiteral("O identificador já pertence a outra instituição.") << 409;
    QTest::newRow("422 passes") << 422 << QStringLiteral("Indique o nome completo.") << Json()
                                << QStringLiteral("Indique o nome completo.") << 422;
    QTest::newRow("no session") << 0 << QString() << Json{{"organization", Json::object()}}
                                << QStringLiteral("Sessão de acesso não devolvida.") << 0;
    // An empty token counts as none: the failure is reported before the gateway is asked to adopt
    // anything.
    QTest::newRow("empty refresh token") << 0 << QString() << registrationAnswer(QString())
                                         << QStringLiteral("Sessão de acesso não devolvida.") << 0;
}

void SessionServiceTest::registrationFailures()
{
    QFETCH(int, status);
    QFETCH(QString, serverMessage);
    QFETCH(Json, answer);
    QFETCH(QString, message);
    QFETCH(int, apiStatus);
    Rig rig;
    rig.publicAnswer = [&](const Sent &) -> Json {
        if (status != 0)
            throw ApiFailure(serverMessage, status);
        return answer;
    };
    const auto outcome = await(rig.service.registerInstitution(QStringLiteral("Ana"), QStringLiteral("a@b.co"),
                                                               QStringLiteral("segredo-1"), QStringLiteral("Caixa")));
    QCOMPARE(outcome.errorText(), message);
    QCOMPARE(outcome.apiStatus(), apiStatus);
    QVERIFY(!rig.service.profile());
    // filter() matches part of the text, so this finds an adoption with any argument, including an
    // empty one.
    QVERIFY(rig.gateway.calls.filter(QStringLiteral("adoptSession")).isEmpty());
}

// Draws 64 keys and checks both their form and their randomness, as whole keys and by their first
// group alone.
void SessionServiceTest::registrationKeyShape()
{
    Rig rig;
    // Version 4 (random), RFC 4122 variant, lower case, no braces.
    static const QRegularExpression shape(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> keys;
    QSet<QString> firstGroups;
    for (int i = 0; i < 64; ++i) {
        const QString key = rig.service.newRegistrationKey();
        QVERIFY2(shape.match(key).hasMatch(), qPrintable(key));
        keys.insert(key);
        firstGroups.insert(key.left(8));
    }
    // The clock stands still: nothing but chance tells them apart, in every group.
    QCOMPARE(keys.size(), 64);
    // A first group has 32 random bits, so even one repeat among 64 is very unlikely. The limit
    // still tolerates three, while a group derived from the fixed clock would give a single value.
    QVERIFY(firstGroups.size() > 60);
}

void SessionServiceTest::recoveryNeedsAnAddressWithADot_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("sent");
    QTest::newRow("professional address") << QStringLiteral(" ana@caixa.co.mz ") << true;
    QTest::newRow("no dot after the at sign") << QStringLiteral("ana@caixa") << false;
    QTest::newRow("no at sign") << QStringLiteral("ana.caixa.co.mz") << false;
    QTest::newRow("blank inside") << QStringLiteral("ana maria@caixa.co.mz") << false;
    QTest::newRow("empty") << QString() << false;
}

// The address is trimmed before it is checked and passed on. Comparing the whole list proves that
// exactly one call was made; a refused address must not reach the gateway, and its status is 0
// because no server was involved.
void SessionServiceTest::recoveryNeedsAnAddressWithADot()
{
    QFETCH(QString, email);
    QFETCH(bool, sent);
    Rig rig;
    const auto outcome = await(rig.service.recoverPassword(email));
    QCOMPARE(outcome.ok(), sent);
    if (sent) {
        QCOMPARE(rig.gateway.calls, QStringList{QStringLiteral("recoverPassword(ana@caixa.co.mz)")});
    } else {
        QCOMPARE(outcome.errorText(), QStringLiteral("Indique um email profissional válido."));
        QCOMPARE(outcome.apiStatus(), 0);
        QVERIFY(rig.gateway.calls.isEmpty());
    }
}

// Covers the launch from a set-up link: the new password is stored, the member is activated with
// the access token, and the session of the link is then closed, so the user has to sign in
// afterwards.
void SessionServiceTest::passwordSetUp()
{
    Rig rig;
    rig.gateway.launchedForPasswordSetup = true;
    rig.gateway.userId = userId;   // the link's session
    // A second service is needed, because the one in the Rig was built before the launch flag was
    // set. The spy comes later still, so it counts only what follows construction.
    SessionService service(rig.gateway, rig.api);
    QSignalSpy changes(&service, &SessionService::changed);
    QVERIFY(service.passwordRecovery());
    // The gateway has a user, but the link's session is there for setting the password and does
    // not load a profile.
    QVERIFY(!service.profile());

    const auto outcome = await(service.updatePassword(QStringLiteral("  nova-senha-1 ")));
    QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
    QCOMPARE(rig.gateway.calls, (QStringList{QStringLiteral("updatePassword(nova-senha-1)"), QStringLiteral("logout()")}));
    const Sent activation = rig.transport.sent.constLast();
    QCOMPARE(activation.path, QStringLiteral("/organizations/members/activate"));
    // The value comes from FakeGateway::token, whose default the test leaves alone.
    QCOMPARE(activation.body->value("accessToken", ""), std::string("access-token"));
    QVERIFY(!service.passwordRecovery());
    QVERIFY(!service.profile());
    QVERIFY(!changes.isEmpty());
}

// Without an access token the member cannot be activated, so the call ends with a 401 made on this
// side and sends no request.
void SessionServiceTest::passwordSetUpWithoutToken()
{
    Rig rig;
    rig.gateway.token.reset();
    rig.gateway.userId = userId;
    const auto outcome = await(rig.service.updatePassword(QStringLiteral("nova-senha-1")));
    QCOMPARE(outcome.errorText(), QStringLiteral("Sessão do convite indisponível."));
    QCOMPARE(outcome.apiStatus(), 401);
    QVERIFY(rig.transport.sent.isEmpty());
}

// Blanks around the password do not count towards the eight: "  1234567   " has twelve characters
// but only seven after trimming.
void SessionServiceTest::newPasswordsAreTrimmedAndAtLeastEight_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("passed");   // empty: refused
    QTest::newRow("seven and blanks") << QStringLiteral("  1234567   ") << QString();
    QTest::newRow("eight blanks") << QStringLiteral("        ") << QString();
    QTest::newRow("eight with blanks around") << QStringLiteral(" 12345678 ") << QStringLiteral("12345678");
    // Characters, not UTF-16 units: seven characters are eleven units here.
    QTest::newRow("seven characters, four outside the BMP") << QStringLiteral("🔐🔐🔐🔐abc") << QString();
    QTest::newRow("eight characters outside the BMP") << QStringLiteral("🔐🔐🔐🔐🔐🔐🔐🔐")
                                                      << QStringLiteral("🔐🔐🔐🔐🔐🔐🔐🔐");
}

// Runs each password through changePassword() and updatePassword(), which must apply the same
// rule. A refusal happens before either call reaches the gateway.
void SessionServiceTest::newPasswordsAreTrimmedAndAtLeastEight()
{
    QFETCH(QString, password);
    QFETCH(QString, passed);
    Rig rig;
    rig.gateway.userId = userId;
    const auto change = await(rig.service.changePassword(QStringLiteral(" actual "), password));
    const auto setUp = await(rig.service.updatePassword(password));
    if (passed.isEmpty()) {
        QCOMPARE(change.errorText(), QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres."));
        QCOMPARE(setUp.errorText(), QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres."));
        QVERIFY(rig.gateway.calls.isEmpty());
    } else {
        // The current password keeps its blanks, because it has to match what was set earlier;
        // only the new one is trimmed.
        QVERIFY(rig.gateway.calls.contains(QStringLiteral("changePassword( actual ,%1)").arg(passed)));
        QVERIFY(rig.gateway.calls.contains(QStringLiteral("updatePassword(%1)").arg(passed)));
    }
}

// AppSession passes on each change of the service once, so its count goes to 1 at the sign-in and
// to 2 on entering guest mode.
void SessionServiceTest::appSessionFollowsTheService()
{
    Rig rig;
    AppSession session(rig.service);
    QSignalSpy notified(&session, &WorkspaceSession::changed);
    QCOMPARE(session.workspaceRole(), WorkspaceRole::None);

    rig.signIn(meAnswer(userId, "Gestor"));
    QCOMPARE(notified.size(), 1);
    QVERIFY(session.manager());
    QVERIFY(!session.analyst());

    session.enterGuest();
    // A guest gets the operator's workspace, although a manager was signed in just before.
    QCOMPARE(session.workspaceRole(), WorkspaceRole::Operator);
    QCOMPARE(notified.size(), 2);

    // After dispose() the transport is closed and the count must stay at 2, whatever the service
    // is asked to do.
    session.dispose();
    QVERIFY(rig.transport.closed);
    rig.service.enterGuest();
    QCOMPARE(notified.size(), 2);
}

// The guiless main still creates a QCoreApplication, which gives the awaited tasks an event loop
// without needing a display. The moc file is included because the class with Q_OBJECT is defined
// in this source file.
QTEST_GUILESS_MAIN(SessionServiceTest)
#include "session_service_test.moc"
