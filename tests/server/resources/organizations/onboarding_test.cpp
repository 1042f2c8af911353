/*
 * Drives the onboarding routes as a client would, from registration and sign-in to invitations,
 * activation and the switch between institutions. Most tests run once per database on pooled
 * servers and create their own institutions and addresses, since accounts stay behind for later
 * tests. Tokens carry the flow: registering or signing in yields one, an invitation link yields
 * another, and each following request shows what that token may do. The hourly registration limit
 * is tested on a server of its own. Error messages are compared word for word where the client
 * shows them, so changing a sentence on the server means changing it here.
 */
#include "support/server_pool.h"

#include <QUrlQuery>
#include <QtTest>

using namespace testing_support;

// Onboarding over HTTPS: registering an institution, signing in, the
// profile, inviting and activating members, and the choice of organisation.
class OnboardingTest : public QObject
{
    Q_OBJECT

private:
    // Nearly every test registers institutions on these shared servers, so the hourly limit is set
    // out of reach.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    // Anything but a string, null included, becomes an empty text. A missing field then fails the
    // comparison with a real value, where a direct conversion would throw out of the test.
    static QString text(const Json &value) { return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString(); }

    // The tokens of an invitation link, as the client receives them after
    // the redirect: the fragment of the Location address.
    static QUrlQuery linkFragment(ServerHarness &server, const QString &invitationUrl)
    {
        // The link must answer 303 and is read without being followed. For any other status the
        // result is an empty query, so the caller's check for a non-empty access token reports the
        // failure.
        const JsonReply redirect = server.request("GET", invitationUrl);
        if (redirect.status != 303)
            return {};
        // The tokens sit after the # of the address as key=value pairs joined by &, which is why
        // the fragment can be parsed like a query.
        return QUrlQuery(QUrl(QString::fromUtf8(redirect.header("location"))).fragment());
    }

    // The phone is written with spaces on purpose: later checks expect it as +258847654321 in the
    // profile and without the plus sign in the WhatsApp link.
    static Json invitation(const QString &email, const QString &role)
    {
        Json body = Json::object();
        body["name"] = "Convidado de Teste";
        body["email"] = email.toStdString();
        body["phone"] = "+258 84 765 4321";
        body["role"] = role.toStdString();
        return body;
    }

    static QString newEmail(const char *prefix)
    {
        // Eight characters of a fresh UUID keep addresses apart between tests and runs of the same
        // server. The prefix only tells a reader which test made the account.
        return QLatin1String(prefix) + u'.' + ServerHarness::newUuid().left(8) + QStringLiteral("@exemplo.co.mz");
    }

private slots:
    void registersSignsInAndReadsTheProfile_data() { addServerBackendRows(); }
    void registersSignsInAndReadsTheProfile()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution(QStringLiteral("Microcrédito Esperança"));
        // On failure the whole answer is printed, since an empty token alone would not say why the
        // registration was refused.
        QVERIFY2(!institution.accessToken.isEmpty(), institution.answer.dump().c_str());
        QVERIFY(!institution.refreshToken.isEmpty());
        QCOMPARE(institution.answer["session"]["token_type"], Json("bearer"));
        QCOMPARE(institution.answer["organization"]["name"], Json("Microcrédito Esperança"));
        QCOMPARE(text(institution.answer["user"]["email"]), institution.email);

        // Signing in with the address in capitals must reach the account registered in its
        // original spelling.
        const QString token = server.signIn(institution.email.toUpper(), institution.password);
        QVERIFY(!token.isEmpty());
        const JsonReply me = server.api("GET", QStringLiteral("/me"), token);
        QCOMPARE(me.status, 200);
        QCOMPARE(text(me.body["id"]), institution.userId);
        QCOMPARE(me.body["role"], Json("manager"));
        QCOMPARE(me.body["active"], Json(true));
        QCOMPARE(me.body["guest"], Json(false));
        QCOMPARE(me.body["name"], Json("Gestora de Teste"));
        // The organisation id is expected under both spellings, so neither key can be dropped from
        // the answer.
        QCOMPARE(text(me.body["organization_id"]), institution.organizationId);
        QCOMPARE(text(me.body["organizationId"]), institution.organizationId);
        QCOMPARE(me.body["organizationName"], Json("Microcrédito Esperança"));
        QVERIFY(me.body["phone"].is_null());

        // Registration alone has to leave a usable institution: one cash account with nothing in
        // it, at version 1, and one branch.
        const JsonReply accounts = server.api("GET", QStringLiteral("/payment-accounts"), token);
        QCOMPARE(accounts.status, 200);
        QCOMPARE(accounts.body["total"], Json(1));
        const Json &cash = accounts.body["data"][0];
        QCOMPARE(cash["name"], Json("Caixa principal"));
        QCOMPARE(cash["code"], Json("CX-SED"));
        QCOMPARE(cash["currency"], Json("MZN"));
        QCOMPARE(cash["balance_cents"], Json(0));
        QCOMPARE(cash["version"], Json(1));

        // The code SED does not contain SEDE, so this hit shows that the search looks at more than
        // the branch code.
        const JsonReply branches = server.api("GET", QStringLiteral("/branches?q=SEDE"), token);
        QCOMPARE(branches.status, 200);
        QCOMPARE(branches.body["total"], Json(1));
        QCOMPARE(branches.body["data"][0]["code"], Json("SED"));
    }

    void registrationRefusesBadInput_data() { addServerBackendRows(); }
    void registrationRefusesBadInput()
    {
        FETCH_SERVER(m_servers, server);
        // One bad value and the field it replaces. The name is only for failure messages, since
        // all cases run inside one test row.
        struct Case
        {
            const char *name;
            const char *key;
            Json value;
            QString message;
        };
        // Lengths count after trimming: " Al " leaves 2 characters where 3 are needed, and the
        // password of 11 characters leaves 7 where 8 are needed. A number in place of the name
        // gets the same sentence as a name that is too short.
        const std::vector<Case> cases{
            {"short manager name", "managerName", Json(" Al "), QStringLiteral("Indique o nome do gestor (pelo menos 3 caracteres).")},
            {"short institution name", "organizationName", Json("X"), QStringLiteral("Indique o nome da instituição (pelo menos 2 caracteres).")},
            {"bad e-mail", "managerEmail", Json("gestora@semponto"), QStringLiteral("Indique um email válido.")},
            {"password short once trimmed", "password", Json("  1234567  "), QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres.")},
            {"slug with capitals", "slug", Json("Org-1"), QStringLiteral("O identificador da instituição não é válido.")},
            {"operation id no UUID", "clientOperationId", Json("abc"), QStringLiteral("O identificador do registo não é válido.")},
            {"name of the wrong type", "managerName", Json(42), QStringLiteral("Indique o nome do gestor (pelo menos 3 caracteres).")},
        };
        for (const Case &item : cases) {
            // Each case starts from a full body with a new address and operation id. Only the
            // replaced field can then cause the refusal, never a clash with an earlier
            // registration.
            Json body = server.registrationBody(newEmail("recusa"), QStringLiteral("palavra-segura"),
                                                QStringLiteral("Instituição"), ServerHarness::newUuid());
            body[item.key] = item.value;
            const JsonReply reply = server.request("POST", QStringLiteral("/v1/organizations/register"), body);
            // The status is checked with the case's name, because a plain comparison would not say
            // which round of the loop failed.
            QVERIFY2(reply.status == 422, item.name);
            QVERIFY2(reply.message() == item.message, qPrintable(QLatin1String(item.name) + u": " + reply.message()));
        }
    }

    void aRepeatedRegistrationNeedsTheSameManager_data() { addServerBackendRows(); }
    void aRepeatedRegistrationNeedsTheSameManager()
    {
        FETCH_SERVER(m_servers, server);
        const QString email = newEmail("repetida");
        const QString operation = ServerHarness::newUuid();
        // The operation id is what marks a second request as the same registration, so this body
        // is reused unchanged for the repeat.
        const Json body = server.registrationBody(email, QStringLiteral("palavra-certa-1"), QStringLiteral("Repetida"),
                                                  operation);
        const JsonReply first = server.request("POST", QStringLiteral("/v1/organizations/register"), body);
        QCOMPARE(first.status, 201);
        const JsonReply again = server.request("POST", QStringLiteral("/v1/organizations/register"), body);
        QCOMPARE(again.status, 201);
        // The repeat returns the same organisation but opens a session of its own, which is why
        // the refresh tokens must differ.
        QCOMPARE(again.body["organization"], first.body["organization"]);
        QVERIFY(again.body["session"]["refresh_token"] != first.body["session"]["refresh_token"]);

        Json wrongPassword = body;
        // Knowing the operation id is not enough: with another password the answer is a conflict,
        // and the raw reply is searched so that a token cannot hide under any key.
        wrongPassword["password"] = "palavra-errada-1";
        JsonReply reply = server.request("POST", QStringLiteral("/v1/organizations/register"), wrongPassword);
        QCOMPARE(reply.status, 409);
        QVERIFY(!reply.raw.contains("access_token"));

        Json otherEmail = body;
        // The same operation id with an address nobody has used is refused as well, so an id stays
        // bound to its first manager.
        otherEmail["managerEmail"] = newEmail("intrusa").toStdString();
        reply = server.request("POST", QStringLiteral("/v1/organizations/register"), otherEmail);
        QCOMPARE(reply.status, 409);
        QVERIFY(!reply.raw.contains("access_token"));

        // A new registration with an e-mail that has an account.
        Json sameEmail = server.registrationBody(email.toUpper(), QStringLiteral("palavra-certa-1"),
                                                 QStringLiteral("Outra"), ServerHarness::newUuid());
        reply = server.request("POST", QStringLiteral("/v1/organizations/register"), sameEmail);
        QCOMPARE(reply.status, 409);
        QCOMPARE(reply.message(), QStringLiteral("O email indicado já está registado."));

        // A slug of another institution: a conflict whose sentence never says "email".
        Json sameSlug = server.registrationBody(newEmail("slug"), QStringLiteral("palavra-certa-1"),
                                                QStringLiteral("Outra"), ServerHarness::newUuid());
        // The address and the operation id are new here, so the copied slug is the only thing left
        // to collide.
        sameSlug["slug"] = body["slug"];
        reply = server.request("POST", QStringLiteral("/v1/organizations/register"), sameSlug);
        QCOMPARE(reply.status, 409);
        QVERIFY(!reply.message().contains(QStringLiteral("email"), Qt::CaseInsensitive));
    }

    void resentRegistrationsCountWrongPasswords_data() { addServerBackendRows(); }
    void resentRegistrationsCountWrongPasswords()
    {
        FETCH_SERVER(m_servers, server);
        const QString email = newEmail("adivinha");
        const Json body = server.registrationBody(email, QStringLiteral("palavra-certa-7"), QStringLiteral("Adivinha"),
                                                  ServerHarness::newUuid());
        // The first registration has to succeed, as it creates the account whose failed attempts
        // are counted below.
        QCOMPARE(server.request("POST", QStringLiteral("/v1/organizations/register"), body).status, 201);
        Json guess = body;
        // Attempts 0 to 4 each get the ordinary conflict. The fifth failure completes the lock, so
        // the sixth request gets 429 although its password is right.
        for (int i = 0; i < 5; ++i) {
            guess["password"] = "palavra-errada-" + std::to_string(i);
            const JsonReply reply = server.request("POST", QStringLiteral("/v1/organizations/register"), guess);
            QCOMPARE(reply.status, 409);
        }
        // The account is locked for the resend and for the sign-in alike.
        const JsonReply resend = server.request("POST", QStringLiteral("/v1/organizations/register"), body);
        QCOMPARE(resend.status, 429);
        QVERIFY(!resend.raw.contains("access_token"));
        QVERIFY(!resend.message().isEmpty());
        // The sign-in route gives the same status for the right password, so wrong guesses made by
        // resending a registration are not counted apart from the sign-in.
        QCOMPARE(server.signInReply(email, QStringLiteral("palavra-certa-7")).status, 429);
    }

    // There is no data slot, so this runs once, on SQLite. It needs a fresh server because the
    // limit of 2 must not be shared with registrations from other tests.
    void registrationsAreLimitedPerAddress()
    {
        ServerHarness server(ServerBackend::Sqlite,
                             ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 2})"), true});
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        // These two use up the allowance. The third body is valid and has a new address, so only
        // the count can refuse it.
        QVERIFY(!server.registerInstitution().accessToken.isEmpty());
        QVERIFY(!server.registerInstitution().accessToken.isEmpty());
        const JsonReply reply = server.request(
            "POST", QStringLiteral("/v1/organizations/register"),
            server.registrationBody(newEmail("limite"), QStringLiteral("palavra-segura"), QStringLiteral("Terceira"),
                                    ServerHarness::newUuid()));
        QCOMPARE(reply.status, 429);
        QVERIFY(!reply.message().isEmpty());
    }

    void anInvitedMemberActivatesThroughTheLink_data() { addServerBackendRows(); }
    void anInvitedMemberActivatesThroughTheLink()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution(QStringLiteral("Crédito Solidário"));
        const QString email = newEmail("convidada");
        // The invitation is answered with the link itself, so the test can go on without reading
        // an e-mail.
        JsonReply reply = server.api("POST", QStringLiteral("/organizations/members/invite"), institution.accessToken,
                                     invitation(email, QStringLiteral("analyst")), ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        const QString invitationUrl = text(reply.body["invitationUrl"]);
        // The link has to lead to the auth service's verify route, and its type tells an
        // invitation from other links handled there.
        QVERIFY2(invitationUrl.startsWith(server.authUrl().toString() + QStringLiteral("/verify?")), qPrintable(invitationUrl));
        QCOMPARE(QUrlQuery(QUrl(invitationUrl)).queryItemValue(QStringLiteral("type")), QStringLiteral("invite"));
        const QString whatsapp = text(reply.body["whatsappUrl"]);
        // The number loses its plus sign and spaces for this link: +258 84 765 4321 becomes
        // 258847654321.
        QVERIFY2(whatsapp.startsWith(QStringLiteral("https://wa.me/258847654321?text=")), qPrintable(whatsapp));
        // The message is percent-encoded in the address, so it is decoded before looking for the
        // accented institution name.
        QVERIFY(QUrl::fromPercentEncoding(whatsapp.toUtf8()).contains(QStringLiteral("Crédito Solidário")));

        const Json outbox = server.outbox(email);
        // Exactly one message may go out per invitation, and it must carry the same link as the
        // reply, otherwise the two ways of inviting would lead to different tokens.
        QVERIFY2(outbox.is_array() && outbox.size() == 1, outbox.dump().c_str());
        QCOMPARE(text(outbox[0]["link"]), invitationUrl);

        const QUrlQuery tokens = linkFragment(server, invitationUrl);
        const QString accessToken = tokens.queryItemValue(QStringLiteral("access_token"));
        QVERIFY(!accessToken.isEmpty());

        // Before activation the profile says "no access", and nothing else opens.
        reply = server.api("GET", QStringLiteral("/me"), accessToken);
        QCOMPARE(reply.status, 200);
        // The token already identifies the person and the role they will have, but the membership
        // is not active. That is why the profile opens while the accounts answer 403.
        QCOMPARE(reply.body["active"], Json(false));
        QCOMPARE(reply.body["role"], Json("analyst"));
        QCOMPARE(server.api("GET", QStringLiteral("/payment-accounts"), accessToken).status, 403);

        Json password = Json::object();
        password["password"] = "nova-palavra-1";
        // The password is set at the auth service, not under /v1, and needs the publishable key
        // next to the invitation's token. Without this step the invited person would have nothing
        // to sign in with later.
        reply = server.request("PUT", QStringLiteral("/auth/v1/user"), password,
                               {{"apikey", server.publishableKey()}, {"Authorization", "Bearer " + accessToken.toLatin1()}});
        QCOMPARE(reply.status, 200);

        Json activation = Json::object();
        // Activation takes the token in the body and needs no Authorization header or idempotency
        // key, unlike the other writes of a member.
        activation["accessToken"] = accessToken.toStdString();
        reply = server.request("POST", QStringLiteral("/v1/organizations/members/activate"), activation);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["activated"], Json(true));
        QCOMPARE(text(reply.body["organization_id"]), institution.organizationId);
        // Again: nothing changes, still 200.
        QCOMPARE(server.request("POST", QStringLiteral("/v1/organizations/members/activate"), activation).status, 200);

        // A fresh sign-in proves that the password was stored, and the following requests prove
        // that access belongs to the account and not just to the invitation's token.
        const QString signedIn = server.signIn(email, QStringLiteral("nova-palavra-1"));
        QVERIFY(!signedIn.isEmpty());
        reply = server.api("GET", QStringLiteral("/me"), signedIn);
        QCOMPARE(reply.body["active"], Json(true));
        QCOMPARE(reply.body["name"], Json("Convidado de Teste"));
        // The profile holds the phone in its normal form, not as it was typed in the invitation.
        QCOMPARE(reply.body["phone"], Json("+258847654321"));
        QCOMPARE(server.api("GET", QStringLiteral("/payment-accounts"), signedIn).status, 200);
    }

    void activationRefusesBadTokens_data() { addServerBackendRows(); }
    void activationRefusesBadTokens()
    {
        FETCH_SERVER(m_servers, server);
        // A malformed token, a missing one and one of the wrong type all get the same status and
        // sentence, so a client can treat them alike.
        for (const Json &body : {Json::parse(R"({"accessToken": "not.a.token"})"), Json::parse(R"({})"),
                                 Json::parse(R"({"accessToken": 12})")}) {
            const JsonReply reply = server.request("POST", QStringLiteral("/v1/organizations/members/activate"), body);
            QCOMPARE(reply.status, 401);
            QCOMPARE(reply.message(), QStringLiteral("O convite expirou ou é inválido. Peça um novo convite."));
        }
        // The publishable key is signed by the server but names nobody.
        Json key = Json::object();
        // A valid signature is therefore not sufficient: the token also has to identify a person.
        key["accessToken"] = server.publishableKey().toStdString();
        QCOMPARE(server.request("POST", QStringLiteral("/v1/organizations/members/activate"), key).status, 401);
    }

    void invitationsAreForManagersAndNewPeople_data() { addServerBackendRows(); }
    void invitationsAreForManagersAndNewPeople()
    {
        FETCH_SERVER(m_servers, server);
        const QString operatorToken = server.signInAs(QStringLiteral("operator"));
        // The body would be acceptable from a manager, so the 403 comes from the operator's role
        // and not from the input.
        JsonReply reply = server.api("POST", QStringLiteral("/organizations/members/invite"), operatorToken,
                                     invitation(newEmail("sem-direito"), QStringLiteral("analyst")),
                                     ServerHarness::newUuid());
        QCOMPARE(reply.status, 403);

        const QString manager = server.signInAs(QStringLiteral("manager"));
        // A manager may invite, but not someone to the role of manager: that is bad input, 422,
        // and not a lack of rights.
        reply = server.api("POST", QStringLiteral("/organizations/members/invite"), manager,
                           invitation(newEmail("gestor"), QStringLiteral("manager")), ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        // The address is sent in capitals to show that an existing member is recognised whatever
        // the case. An account from another institution is not refused this way, as the last test
        // shows.
        reply = server.api("POST", QStringLiteral("/organizations/members/invite"), manager,
                           invitation(server.demoUser(QStringLiteral("analyst")).email.toUpper(),
                                      QStringLiteral("operator")),
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("Este email já pertence a um utilizador da organização."));
        Json badPhone = invitation(newEmail("telefone"), QStringLiteral("operator"));
        // This number has eight digits, while the ones accepted in these tests have nine after the
        // country code.
        badPhone["phone"] = "21 123 456";
        reply = server.api("POST", QStringLiteral("/organizations/members/invite"), manager, badPhone,
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("Indique um telefone moçambicano válido."));
    }

    void theProfileUpdatesOnlyItsOwnKeys_data() { addServerBackendRows(); }
    void theProfileUpdatesOnlyItsOwnKeys()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        // The request succeeds with the name trimmed and +258 put before the nine digits. The role
        // and the active flag are passed over without an error, so sending them cannot change a
        // member's rights.
        JsonReply reply = server.api("PATCH", QStringLiteral("/me"), institution.accessToken,
                                     Json::parse(R"({"name": "  Joana Sitoe ", "phone": "823456789", "role": "guarantor", "active": false})"),
                                     ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["name"], Json("Joana Sitoe"));
        QCOMPARE(reply.body["phone"], Json("+258823456789"));
        QCOMPARE(reply.body["role"], Json("manager"));
        QCOMPARE(reply.body["active"], Json(true));

        Json sameEmail = Json::object();
        // The member's own address in other letters counts as unchanged, so a client may send the
        // whole profile back. A different address is refused.
        sameEmail["email"] = institution.email.toUpper().toStdString();
        QCOMPARE(server.api("PATCH", QStringLiteral("/me"), institution.accessToken, sameEmail,
                            ServerHarness::newUuid()).status, 200);
        reply = server.api("PATCH", QStringLiteral("/me"), institution.accessToken,
                           Json::parse(R"({"email": "outra@exemplo.co.mz"})"), ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("O email de acesso só pode ser alterado pelo gestor do sistema."));
        reply = server.api("PATCH", QStringLiteral("/me"), institution.accessToken,
                           Json::parse(R"({"name": "J"})"), ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("Indique o nome (2 a 160 caracteres)."));
        // An empty phone removes the number: it is read back as null, not as an empty text.
        reply = server.api("PATCH", QStringLiteral("/me"), institution.accessToken,
                           Json::parse(R"({"phone": ""})"), ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body["phone"].is_null());
    }

    void aMemberOfTwoInstitutionsChoosesOne_data() { addServerBackendRows(); }
    void aMemberOfTwoInstitutionsChoosesOne()
    {
        FETCH_SERVER(m_servers, server);
        // Each manager belongs to their own institution from registration on. The second one joins
        // the first institution only later, which fixes the order of the list below.
        const Institution first = server.registerInstitution(QStringLiteral("Primeira"));
        const Institution second = server.registerInstitution(QStringLiteral("Segunda"));
        // The first institution invites the second one's manager, who accepts
        // with a token of their own account.
        JsonReply reply = server.api("POST", QStringLiteral("/organizations/members/invite"), first.accessToken,
                                     invitation(second.email, QStringLiteral("operator")), ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        Json activation = Json::object();
        // An ordinary session token takes the place of the one from the invitation link. It works
        // because it identifies the invited account.
        activation["accessToken"] = second.accessToken.toStdString();
        QCOMPARE(server.request("POST", QStringLiteral("/v1/organizations/members/activate"), activation).status, 200);

        reply = server.api("GET", QStringLiteral("/organizations/mine"), second.accessToken);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["total"], Json(2));
        QCOMPARE(text(reply.body["data"][0]["id"]), second.organizationId);   // oldest membership first
        QCOMPARE(reply.body["data"][0]["role"], Json("manager"));
        QCOMPARE(text(reply.body["data"][1]["id"]), first.organizationId);
        QCOMPARE(reply.body["data"][1]["role"], Json("operator"));
        // Until a choice is made, requests act in the oldest membership, here the manager's own
        // institution.
        QCOMPARE(text(server.api("GET", QStringLiteral("/me"), second.accessToken).body["organization_id"]),
                 second.organizationId);

        Json choice = Json::object();
        choice["organizationId"] = first.organizationId.toStdString();
        reply = server.api("POST", QStringLiteral("/organizations/select"), second.accessToken, choice,
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 200);
        // The same access token now answers for the other institution, so the choice is kept by
        // the server and needs no new sign-in.
        reply = server.api("GET", QStringLiteral("/me"), second.accessToken);
        QCOMPARE(text(reply.body["organization_id"]), first.organizationId);
        QCOMPARE(reply.body["role"], Json("operator"));
        // Every later request acts in the chosen institution, with its role.
        QCOMPARE(server.api("POST", QStringLiteral("/organizations/members/invite"), second.accessToken,
                            invitation(newEmail("nao"), QStringLiteral("analyst")), ServerHarness::newUuid()).status,
                 403);

        // A well-formed id without a membership gives 404, while text that is no UUID is refused
        // earlier with 422.
        choice["organizationId"] = ServerHarness::newUuid().toStdString();
        reply = server.api("POST", QStringLiteral("/organizations/select"), second.accessToken, choice,
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 404);
        choice["organizationId"] = "primeira";
        reply = server.api("POST", QStringLiteral("/organizations/select"), second.accessToken, choice,
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("organizationId must be a UUID"));
        // The first institution's manager cannot choose the second.
        choice["organizationId"] = second.organizationId.toStdString();
        // The institution exists, but the answer is the same as for an id that belongs to none, so
        // it gives nothing away about other institutions.
        QCOMPARE(server.api("POST", QStringLiteral("/organizations/select"), first.accessToken, choice,
                            ServerHarness::newUuid()).status, 404);
    }
};

QTEST_GUILESS_MAIN(OnboardingTest)
#include "onboarding_test.moc"
