/*
 * Creates clients, attaches co-signers and guarantors to them through two collection routes, then
 * reads, edits and removes these records and checks the replies. Creation, listing and removal go
 * through the collection of the record's kind, while edits to either kind use the co-signers path.
 * An edit carries the record's current version, which rises by one when it is accepted, so the
 * tests follow that number from step to step. Refusals are checked by status, often by message,
 * and in several tests by reading the data back to see that nothing changed.
 */
#include "client_test_rig.h"
#include "support/server_pool.h"

#include <QtTest>

using namespace testing_support;
using namespace client_tests;

// Co-signers and guarantors on both databases: one table, two collections,
// one edit route whose rights follow the record's kind.
class ClientReferencesTest : public QObject
{
    Q_OBJECT

private:
    // One pool serves the whole class. Several tests register new institutions for each backend,
    // hence the high registrationsPerHour.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

private slots:
    void listsCreatesEditsAndRemovesEachKind_data() { addServerBackendRows(); }
    // One client carries both records through their whole life, and the steps depend on each
    // other: the guarantor is at version 1 until its edit and at 2 until its removal, while the
    // co-signer stays untouched so that it can be counted at the end.
    void listsCreatesEditsAndRemovesEachKind()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.registerInstitution().accessToken;
        const JsonReply client = post(server, QStringLiteral("/clients"), token, clientBody("MARIA DA CONCEIÇÃO", "REF-CLI-1"));
        const QString clientId = idOf(client);

        JsonReply coSigner = post(server, QStringLiteral("/co-signers"), token, referenceBody(clientId, "PAULO AVALISTA"));
        QCOMPARE(coSigner.status, 201);
        QVERIFY(textOf(coSigner.body["code"]).startsWith(QStringLiteral("REF-")));
        QCOMPARE(coSigner.body["kind"], Json("co_signer"));
        QCOMPARE(coSigner.body["client_id"], Json(clientId.toStdString()));
        QCOMPARE(coSigner.body["client_name"], Json("MARIA DA CONCEIÇÃO"));
        QCOMPARE(coSigner.body["phone"], Json("+258825556677"));
        QCOMPARE(coSigner.body["birth_date"], Json("1979-03-12"));
        QCOMPARE(coSigner.body["relationship"], Json("Irmão"));
        QCOMPARE(coSigner.body["version"], Json(1));
        // birthDate is optional: a reference without it is accepted and the field comes back as
        // null.
        Json withoutBirth = referenceBody(clientId, "RUTE FIADORA");
        withoutBirth.erase("birthDate");
        const JsonReply guarantor = post(server, QStringLiteral("/client-guarantors"), token, withoutBirth);
        QCOMPARE(guarantor.status, 201);
        QCOMPARE(guarantor.body["kind"], Json("guarantor"));
        QVERIFY(guarantor.body["birth_date"].is_null());

        // Each collection lists its own kind; the client's name is searchable.
        JsonReply reply = server.api("GET", QStringLiteral("/co-signers"), token);
        QCOMPARE(reply.body["total"], Json(1));
        // The listed record must equal the reply to its creation as a whole, so a field added to
        // one answer has to be added to the other.
        QCOMPARE(reply.body["data"][0], coSigner.body);
        QCOMPARE(namesOf(server.api("GET", QStringLiteral("/client-guarantors"), token)), QStringList{QStringLiteral("RUTE FIADORA")});
        // PAULO is found through the client's name and not his own. conceicao matches CONCEIÇÃO,
        // so case and accents are ignored.
        QCOMPARE(namesOf(server.api("GET", QStringLiteral("/co-signers?q=conceicao"), token)), QStringList{QStringLiteral("PAULO AVALISTA")});
        QCOMPARE(namesOf(server.api("GET", QStringLiteral("/client-guarantors?q=rute"), token)), QStringList{QStringLiteral("RUTE FIADORA")});
        QCOMPARE(server.api("GET", QStringLiteral("/co-signers?q=rute"), token).body["total"], Json(0));
        // The plus signs stand for spaces. Without them the query is 8255566, which occurs in the
        // stored +258825556677.
        QCOMPARE(server.api("GET", QStringLiteral("/co-signers?q=82+555+66"), token).body["total"], Json(1));

        // A guarantor is edited under "/co-signers/{id}", only the keys sent.
        Json edit = Json::object();
        edit["relationship"] = "Vizinha";
        edit["phone"] = "87 000 1234";
        edit["version"] = 1;
        reply = patch(server, QStringLiteral("/co-signers/") + idOf(guarantor), token, edit);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["kind"], Json("guarantor"));
        QCOMPARE(reply.body["relationship"], Json("Vizinha"));
        QCOMPARE(reply.body["phone"], Json("+258870001234"));
        QCOMPARE(reply.body["name"], Json("RUTE FIADORA"));
        QCOMPARE(reply.body["document"], guarantor.body["document"]);
        QCOMPARE(reply.body["version"], Json(2));
        // The accepted edit moved the record to version 2, so sending it again with version 1 is a
        // conflict and is not applied twice.
        QCOMPARE(patch(server, QStringLiteral("/co-signers/") + idOf(guarantor), token, edit).status, 409);
        // A missing version is answered like a stale one, so an edit cannot skip the conflict
        // check by leaving the key out.
        edit.erase("version");
        QCOMPARE(patch(server, QStringLiteral("/co-signers/") + idOf(guarantor), token, edit).status, 409);
        // The new id belongs to no record, which gives 404 rather than a conflict.
        edit["version"] = 1;
        QCOMPARE(patch(server, QStringLiteral("/co-signers/") + ServerHarness::newUuid(), token, edit).status, 404);
        // Required keys may not be cleared.
        Json clear = Json::object();
        clear["phone"] = "";
        // 2 is the current version, so the refusal comes from the empty phone and not from a
        // conflict.
        clear["version"] = 2;
        reply = patch(server, QStringLiteral("/co-signers/") + idOf(guarantor), token, clear);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("Indique um telefone moçambicano válido."));

        // Removal goes through the record's own collection.
        QCOMPARE(remove(server, QStringLiteral("/co-signers/") + idOf(guarantor), token).status, 404);
        QCOMPARE(remove(server, QStringLiteral("/client-guarantors/") + idOf(coSigner), token).status, 404);
        QCOMPARE(remove(server, QStringLiteral("/client-guarantors/") + idOf(guarantor), token).status, 200);
        QCOMPARE(server.api("GET", QStringLiteral("/client-guarantors"), token).body["total"], Json(0));
        // The same body gave 422 above. With the record gone the answer is 404, so its existence
        // is checked before its fields.
        QCOMPARE(patch(server, QStringLiteral("/co-signers/") + idOf(guarantor), token, clear).status, 404);
        QCOMPARE(remove(server, QStringLiteral("/client-guarantors/") + idOf(guarantor), token).status, 404);
        // The co-signer is what remains; the removed guarantor no longer appears among the
        // client's references.
        QCOMPARE(server.api("GET", QStringLiteral("/clients/") + clientId + QStringLiteral("/360"), token).body["references"].size(),
                 std::size_t(1));
    }

    // Crosses 11 bad fields with both databases, which gives 22 rows. The backend column is filled
    // by hand because each row also needs a key, a value and a message.
    void refusesWhatTheFormWouldNot_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");   // JSON text; empty: the key is left out
        QTest::addColumn<QString>("message");
        // JSON text in value keeps two cases apart: no bytes at all means the key is left out,
        // while a pair of quotes means the key is sent with an empty string.
        struct Case
        {
            const char *name;
            const char *key;
            QByteArray value;
            const char *message;
        };
        // A client id that is missing, empty, malformed or well formed but unknown gets one and
        // the same message. The other rows each break a rule of one field, such as one letter
        // where two are the minimum, or month 13.
        const std::vector<Case> cases{
            {"client missing", "clientId", "", "clientId must be a UUID"},
            {"client empty", "clientId", "\"\"", "clientId must be a UUID"},
            {"client no UUID", "clientId", "\"cliente-1\"", "clientId must be a UUID"},
            {"client unknown", "clientId", "\"0b5f3e52-4c1a-4d6e-9a44-2f5a1c3b7d90\"", "clientId must be a UUID"},
            {"name of one letter", "name", "\"P\"", "O nome deve ter entre 2 e 160 caracteres."},
            {"document missing", "document", "", "O número do documento deve ter pelo menos 3 caracteres."},
            {"phone of another country", "phone", "\"+27 82 555 6677\"", "Indique um telefone moçambicano válido."},
            {"gender outside the list", "gender", "\"homem\"", "Escolha o género na lista."},
            {"relationship blank", "relationship", "\"  \"", "Indique a relação com o cliente."},
            {"birth date in the future", "birthDate", "\"2999-12-31\"", "A data de nascimento não pode ser futura."},
            {"birth date not a date", "birthDate", "\"1979-13-01\"", "Indique uma data válida (AAAA-MM-DD) em «Data de nascimento»."},
        };
        for (const Case &item : cases) {
            // The messages hold accented letters and are read as UTF-8; the keys are plain ASCII.
            // The backend in the row name tells which database a failure came from.
            QTest::addRow("sqlite: %s", item.name) << ServerBackend::Sqlite << QString::fromLatin1(item.key) << item.value << QString::fromUtf8(item.message);
            QTest::addRow("postgresql: %s", item.name) << ServerBackend::Postgres << QString::fromLatin1(item.key) << item.value << QString::fromUtf8(item.message);
        }
    }
    // Starts from a full reference body, spoils one field, and expects a 422 with that field's
    // message and an unchanged number of co-signers.
    void refusesWhatTheFormWouldNot()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        const QString token = server.signInAs(QStringLiteral("manager"));
        const JsonReply client = post(server, QStringLiteral("/clients"), token, clientBody("CLIENTE COM AVALISTA", ""));
        // Once the client is known to exist, the refusal below cannot come from a failed creation.
        QCOMPARE(client.status, 201);
        // This test signs in instead of registering a new institution, so co-signers may already
        // be there. The later count is compared with this one and not with zero.
        const Json before = server.api("GET", QStringLiteral("/co-signers?limit=1"), token).body["total"];

        Json body = referenceBody(idOf(client), "AVALISTA RECUSADO");
        // For "document missing" the key is erased; for "relationship blank" the value parses to a
        // string of two spaces and replaces the one in the body.
        if (value.isEmpty())
            body.erase(key.toStdString());
        else
            body[key.toStdString()] = Json::parse(value.toStdString());
        const JsonReply reply = post(server, QStringLiteral("/co-signers"), token, body);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), message);
        QCOMPARE(server.api("GET", QStringLiteral("/co-signers?limit=1"), token).body["total"], before);
    }

    void anArchivedClientTakesNoNewReference_data() { addServerBackendRows(); }
    // The client still exists and belongs to the institution, yet once archived it is refused with
    // the message of an unknown id, so that message does not tell the two cases apart.
    void anArchivedClientTakesNoNewReference()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.registerInstitution().accessToken;
        const JsonReply client = post(server, QStringLiteral("/clients"), token, clientBody("CLIENTE ARQUIVADA", ""));
        Json archive = Json::object();
        archive["archived"] = true;
        archive["version"] = 1;
        QCOMPARE(put(server, QStringLiteral("/clients/") + idOf(client), token, archive).status, 200);
        const JsonReply reply = post(server, QStringLiteral("/client-guarantors"), token, referenceBody(idOf(client), "FIADOR"));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("clientId must be a UUID"));
    }

    void rightsFollowTheRecordsKind_data() { addServerBackendRows(); }
    // The operator may write co-signers, the analyst and the guarantor role may write guarantors,
    // and each is refused the other kind. The refused edits carry the record's current version, so
    // the role is what leads to the 403.
    void rightsFollowTheRecordsKind()
    {
        FETCH_SERVER(m_servers, server);
        const QString manager = server.signInAs(QStringLiteral("manager"));
        const QString analyst = server.signInAs(QStringLiteral("analyst"));
        const QString operatorToken = server.signInAs(QStringLiteral("operator"));
        const QString guarantorRole = memberToken(server, manager, QStringLiteral("guarantor"));
        // A failed sign-in stops the test here, before an empty token could show up as a
        // misleading status further down.
        QVERIFY(!analyst.isEmpty() && !operatorToken.isEmpty() && !guarantorRole.isEmpty());

        const JsonReply client = post(server, QStringLiteral("/clients"), manager, clientBody("CLIENTE COM DOIS", ""));
        const QString clientId = idOf(client);
        const JsonReply coSigner = post(server, QStringLiteral("/co-signers"), operatorToken, referenceBody(clientId, "AVALISTA DO OPERADOR"));
        QCOMPARE(coSigner.status, 201);
        const JsonReply guarantor = post(server, QStringLiteral("/client-guarantors"), guarantorRole, referenceBody(clientId, "FIADOR DO FIADOR"));
        QCOMPARE(guarantor.status, 201);
        QCOMPARE(post(server, QStringLiteral("/client-guarantors"), analyst, referenceBody(clientId, "FIADOR DO ANALISTA")).status, 201);

        const QString refusal = QStringLiteral("Não possui permissão para esta operação.");
        JsonReply reply = post(server, QStringLiteral("/co-signers"), guarantorRole, referenceBody(clientId, "AVALISTA"));
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.message(), refusal);
        QCOMPARE(post(server, QStringLiteral("/co-signers"), analyst, referenceBody(clientId, "AVALISTA")).status, 403);
        QCOMPARE(post(server, QStringLiteral("/client-guarantors"), operatorToken, referenceBody(clientId, "FIADOR")).status, 403);

        // One edit route, the rights of the record's kind.
        auto editOf = [](qint64 version) {
            Json edit = Json::object();
            edit["relationship"] = "Colega";
            edit["version"] = version;
            return edit;
        };
        const QString guarantorPath = QStringLiteral("/co-signers/") + idOf(guarantor);
        const QString coSignerPath = QStringLiteral("/co-signers/") + idOf(coSigner);
        // The two accepted edits take the guarantor from 1 to 2 to 3, and the operator's attempt
        // sends the current 3. The co-signer's two refused edits leave it at 1, which is why the
        // operator's accepted edit still sends 1.
        QCOMPARE(patch(server, guarantorPath, guarantorRole, editOf(1)).status, 200);
        QCOMPARE(patch(server, guarantorPath, analyst, editOf(2)).status, 200);
        reply = patch(server, guarantorPath, operatorToken, editOf(3));
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.message(), refusal);
        QCOMPARE(patch(server, coSignerPath, guarantorRole, editOf(1)).status, 403);
        QCOMPARE(patch(server, coSignerPath, analyst, editOf(1)).status, 403);
        QCOMPARE(patch(server, coSignerPath, operatorToken, editOf(1)).status, 200);
        // Path and kind match in both removals, so they would not end in the 404 of a wrong
        // collection; the role decides.
        QCOMPARE(remove(server, QStringLiteral("/co-signers/") + idOf(coSigner), guarantorRole).status, 403);
        QCOMPARE(remove(server, QStringLiteral("/client-guarantors/") + idOf(guarantor), operatorToken).status, 403);
        // The refused writes changed nothing.
        reply = server.api("GET", QStringLiteral("/clients/") + clientId + QStringLiteral("/360"), guarantorRole);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["references"].size(), std::size_t(3));
        // References are expected in order of creation: the co-signer with one accepted edit is at
        // 2, the first guarantor with two is at 3. A refused edit that was stored after all would
        // raise one of these numbers.
        QCOMPARE(reply.body["references"][0]["version"], Json(2));
        QCOMPARE(reply.body["references"][1]["version"], Json(3));
        // Every member reads both lists.
        QCOMPARE(server.api("GET", QStringLiteral("/co-signers"), guarantorRole).status, 200);
        QCOMPARE(server.api("GET", QStringLiteral("/client-guarantors"), operatorToken).status, 200);
    }

    void anotherInstitutionsReferencesAreUnknown_data() { addServerBackendRows(); }
    // Two institutions use the same server. Ours tries to edit, remove and find a co-signer of
    // theirs and then to move its own to their client; the last line confirms that their record is
    // unchanged.
    void anotherInstitutionsReferencesAreUnknown()
    {
        FETCH_SERVER(m_servers, server);
        const QString ours = server.registerInstitution().accessToken;
        const QString theirs = server.registerInstitution(QStringLiteral("Outra")).accessToken;
        const JsonReply client = post(server, QStringLiteral("/clients"), theirs, clientBody("CLIENTE DELES", ""));
        const JsonReply coSigner = post(server, QStringLiteral("/co-signers"), theirs, referenceBody(idOf(client), "AVALISTA DELES"));
        QCOMPARE(coSigner.status, 201);
        Json edit = Json::object();
        edit["name"] = "TOMADO";
        edit["version"] = 1;
        // The edit names the current version. The other institution gets 404, as for an id that
        // does not exist, and not a 403 that would confirm the record.
        QCOMPARE(patch(server, QStringLiteral("/co-signers/") + idOf(coSigner), ours, edit).status, 404);
        QCOMPARE(remove(server, QStringLiteral("/co-signers/") + idOf(coSigner), ours).status, 404);
        QCOMPARE(server.api("GET", QStringLiteral("/co-signers?q=") + idOf(coSigner), ours).body["total"], Json(0));
        // Our own reference may not move to their client.
        const JsonReply mine = post(server, QStringLiteral("/clients"), ours, clientBody("CLIENTE NOSSO", ""));
        const JsonReply ourCoSigner = post(server, QStringLiteral("/co-signers"), ours, referenceBody(idOf(mine), "AVALISTA NOSSO"));
        Json move = Json::object();
        // An edit may name a client, so the id is checked here as it is at creation, and a client
        // of another institution is answered like an unknown one.
        move["clientId"] = idOf(client).toStdString();
        move["version"] = 1;
        const JsonReply reply = patch(server, QStringLiteral("/co-signers/") + idOf(ourCoSigner), ours, move);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("clientId must be a UUID"));
        // The whole record is compared with the reply to its creation, so a changed name or a
        // raised version would both show.
        QCOMPARE(server.api("GET", QStringLiteral("/co-signers"), theirs).body["data"][0], coSigner.body);
    }
};

QTEST_GUILESS_MAIN(ClientReferencesTest)
#include "client_references_test.moc"
