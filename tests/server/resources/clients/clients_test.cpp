/*
 * Drives the client routes of a running server and checks status, message and stored result of
 * each request. QTest runs a slot once per row of its _data partner; the row names the backend,
 * and FETCH_SERVER takes the matching server from the shared pool. Most slots then register an
 * institution of their own, so totals and version numbers start from a known point. Those that use
 * signInAs instead compare counts before and after, or look up by id. Versions are written out as
 * literals, so adding a successful write in the middle of a slot shifts the numbers after it.
 */
#include "client_test_rig.h"
#include "support/server_pool.h"

#include <QDate>
#include <tuple>
#include <QtTest>

using namespace testing_support;
using namespace client_tests;

// Individual clients over HTTPS on both databases: creation and its
// refusals, the archived filter, the merged edit, the identity review, the
// 360 view and the risk answer, another institution's ids, a role that may
// not write, and input meant to break the server.
class ClientsTest : public QObject
{
    Q_OBJECT

private:
    // The pool outlives the single slots, and nearly each slot registers one or two institutions
    // per backend, hence the high registration limit.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    // The tail is appended as it stands and needs its own slash: "/kyc" gives /clients/<id>/kyc,
    // while the default gives the path used for edits.
    static QString clientPath(const QString &id, const char *tail = "")
    {
        return QStringLiteral("/clients/") + id + QLatin1String(tail);
    }

private slots:
    // QTest looks for a slot with the suffix _data and calls it first. Without these rows the test
    // would have no backend to fetch.
    void createsAndListsAClient_data() { addServerBackendRows(); }
    void createsAndListsAClient()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;

        JsonReply reply = post(server, QStringLiteral("/clients"), token, clientBody("ANA CONCEIÇÃO MACUÁCUA", "110100123456B"));
        QCOMPARE(reply.status, 201);
        const Json created = reply.body;
        // Without a "sequences" setting the code starts with the default prefix and the year, for
        // example CLI-2026.
        QVERIFY(textOf(created["code"]).startsWith(QStringLiteral("CLI-") + QString::number(QDate::currentDate().year())));
        QCOMPARE(created["client_type"], Json("individual"));
        // The body sent "84 123 4567"; the blanks are gone and the country code is in front.
        QCOMPARE(created["phone"], Json("+258841234567"));
        // The same text is answered under two keys, and both have to be filled.
        QCOMPARE(created["document"], Json("110100123456B"));
        QCOMPARE(created["document_number"], Json("110100123456B"));
        QCOMPARE(created["birth_date"], Json("1985-11-30"));
        QCOMPARE(created["marital_status"], Json("Casado"));
        QCOMPARE(created["monthly_income_cents"], Json(2500000));
        QCOMPARE(created["dependents"], Json(3));
        QCOMPARE(created["status"], Json("Regular"));
        // A new client waits for its identity review, so there is no expiry date yet.
        QCOMPARE(created["kyc_state"], Json("in_review"));
        QVERIFY(created["kyc_expires_at"].is_null());
        QCOMPARE(created["archived"], Json(false));
        QCOMPARE(created["active"], Json(true));
        QCOMPARE(created["pep"], Json(false));
        QCOMPARE(created["version"], Json(1));
        QVERIFY(QDate::fromString(textOf(created["registration_date"]), Qt::ISODate).isValid());
        // The body has no nationality. The key must still be in the answer as null, so a reader
        // can tell an empty field from an unknown one.
        QVERIFY(created.contains("nationality") && created["nationality"].is_null());

        // Only the name is required.
        Json bare = Json::object();
        bare["clientType"] = "individual";
        bare["name"] = "JOÃO SITOE";
        reply = post(server, QStringLiteral("/clients"), token, bare);
        QCOMPARE(reply.status, 201);
        QVERIFY(reply.body["phone"].is_null());
        QVERIFY(reply.body["monthly_income_cents"].is_null());

        reply = server.api("GET", QStringLiteral("/clients"), token);
        QCOMPARE(reply.status, 200);
        // Both creations count, and the default order is newest first: JOÃO, created second, leads
        // the list.
        QCOMPARE(reply.body["total"], Json(2));
        QCOMPARE(namesOf(reply), (QStringList{QStringLiteral("JOÃO SITOE"), QStringLiteral("ANA CONCEIÇÃO MACUÁCUA")}));
        // The list row has to equal the creation answer key for key, so a field added to just one
        // of the two fails here.
        QCOMPARE(reply.body["data"][1], created);

        // The search ignores case and accents ("conceicao" finds CONCEIÇÃO) and accepts a part of
        // the document, code or e-mail. In a query %2B is a plus sign and + is a blank, so the
        // last two read "84 123 4567" and "+258 84 123": both must match the stored +258841234567
        // although it has no blanks.
        for (const char *query : {"conceicao", "110100123456", "%2B25884123", "CLI-", "exemplo.co", "84+123+4567",
                                  "%2B258+84+123"}) {
            reply = server.api("GET", QStringLiteral("/clients?q=") + QLatin1String(query), token);
            QVERIFY2(namesOf(reply).contains(QStringLiteral("ANA CONCEIÇÃO MACUÁCUA")), query);
        }
        // Ascending by name puts ANA before JOÃO, the reverse of the default order, so a sort that
        // was ignored would show.
        reply = server.api("GET", QStringLiteral("/clients?sort=name&direction=asc"), token);
        QCOMPARE(namesOf(reply).first(), QStringLiteral("ANA CONCEIÇÃO MACUÁCUA"));
    }

    void numbersWithTheInstitutionsPrefix_data() { addServerBackendRows(); }
    void numbersWithTheInstitutionsPrefix()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        // The "Pedido" entry comes first, so the server has to pick the entry by its document and
        // not by position.
        QVERIFY(insertSetting(server, institution.organizationId, QStringLiteral("sequences"), Json::parse(R"([
            {"document": "Pedido", "prefix": "PD", "next": "1"},
            {"document": "Cliente", "prefix": "CLT", "next": "1"}])")));
        // An unknown zone reads as the default one.
        QVERIFY(insertSetting(server, institution.organizationId, QStringLiteral("timezone"), Json("Marte/Olimpo")));
        // The settings are in place before this first client is created, since its code is fixed
        // by this call. In 2026 it would be CLT-2026-000001.
        JsonReply reply = post(server, QStringLiteral("/clients"), institution.accessToken, clientBody("CLIENTE NUMERADA", "NUM-1"));
        QCOMPARE(reply.status, 201);
        QCOMPARE(textOf(reply.body["code"]), QStringLiteral("CLT-%1-000001").arg(QDate::currentDate().year()));
        QCOMPARE(textOf(reply.body["registration_date"]), QDate::currentDate().toString(Qt::ISODate));

        // A prefix that could carry anything else is not used.
        const Institution other = server.registerInstitution();
        // The slashes and dots rule the prefix out, and the code falls back to CLI-. The number is
        // 000001 again and the document NUM-1 is accepted again, because both are kept per
        // institution.
        QVERIFY(insertSetting(server, other.organizationId, QStringLiteral("sequences"),
                              Json::parse(R"([{"document": "Cliente", "prefix": "C/../L", "next": "1"}])")));
        reply = post(server, QStringLiteral("/clients"), other.accessToken, clientBody("CLIENTE NUMERADA", "NUM-1"));
        QCOMPARE(textOf(reply.body["code"]), QStringLiteral("CLI-%1-000001").arg(QDate::currentDate().year()));
    }

    void refusesWhatTheFormWouldNot_data()
    {
        // The columns are declared by hand because each row needs more than a backend. The name
        // "backend" and its type have to stay as they are for FETCH_SERVER.
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");   // JSON text; empty: the key is left out
        QTest::addColumn<QString>("message");

        struct Case
        {
            const char *name;
            const char *key;
            QByteArray value;
            QString message;
        };
        // One text covers the missing, null, non-text, blank, too short and too long name. The 161
        // letters of the last are one more than allowed.
        const QString nameRefusal = QStringLiteral("O nome deve ter entre 2 e 160 caracteres.");
        const QString phone = QStringLiteral("Indique um telefone moçambicano válido.");
        // Values are JSON text, so a string carries its own escaped quotes: "42" is a number and
        // "\"A\"" a string. Among the edge cases, 2024 is a leap year but still has no 30
        // February, "84 123 45678" has ten digits where a valid number has nine, and
        // 18446744073709551616 is one more than an unsigned 64-bit integer can hold.
        const std::vector<Case> cases{
            {"name missing", "name", "", nameRefusal},
            {"name of one letter", "name", "\"A\"", nameRefusal},
            {"name of blanks", "name", "\"   \"", nameRefusal},
            {"name of 161 letters", "name", "\"" + QByteArray(161, 'A') + "\"", nameRefusal},
            {"name null", "name", "null", nameRefusal},
            {"name as a number", "name", "42", nameRefusal},
            {"business type", "clientType", "\"business\"", QStringLiteral("Só se registam aqui clientes individuais (tipo «individual»).")},
            {"e-mail without @", "email", "\"sem-arroba\"", QStringLiteral("Indique um email válido.")},
            {"e-mail with a blank", "email", "\"ana @exemplo.co.mz\"", QStringLiteral("Indique um email válido.")},
            {"fixed-line phone", "phone", "\"21 000 000\"", phone},
            {"phone prefix 88", "phone", "\"+258 88 123 4567\"", phone},
            {"phone too long", "phone", "\"84 123 45678\"", phone},
            {"document of two", "document", "\"AB\"", QStringLiteral("O número do documento deve ter pelo menos 3 caracteres.")},
            {"issue date 30 February", "documentIssuedAt", "\"2024-02-30\"", QStringLiteral("Indique uma data válida (AAAA-MM-DD) em «Data de emissão do documento».")},
            {"birth date as dd/mm/yyyy", "birthDate", "\"30/11/1985\"", QStringLiteral("Indique uma data válida (AAAA-MM-DD) em «Data de nascimento».")},
            {"birth date with a time", "birthDate", "\"1985-11-30T00:00:00Z\"", QStringLiteral("Indique uma data válida (AAAA-MM-DD) em «Data de nascimento».")},
            {"birth date in the future", "birthDate", "\"2999-01-01\"", QStringLiteral("A data de nascimento não pode ser futura.")},
            {"marital status outside the list", "maritalStatus", "\"Noivo\"", QStringLiteral("Escolha o estado civil na lista.")},
            {"gender outside the list", "gender", "\"M\"", QStringLiteral("Escolha o género na lista.")},
            {"negative income", "monthlyIncomeCents", "-1", QStringLiteral("Indique um número inteiro igual ou superior a zero em «Rendimento mensal (MT)».")},
            {"income with cents fraction", "monthlyIncomeCents", "12.5", QStringLiteral("Indique um número inteiro igual ou superior a zero em «Rendimento mensal (MT)».")},
            {"income beyond 64 bits", "monthlyIncomeCents", "18446744073709551616", QStringLiteral("Indique um número inteiro igual ou superior a zero em «Rendimento mensal (MT)».")},
            {"expenses as text", "monthlyExpensesCents", "\"900000\"", QStringLiteral("Indique um número inteiro igual ou superior a zero em «Despesas mensais (MT)».")},
            {"negative dependents", "dependents", "-2", QStringLiteral("Indique um número inteiro igual ou superior a zero em «Dependentes».")},
            {"address as a number", "address", "5", QStringLiteral("Indique um texto em «Endereço».")},
            {"activity of 501 letters", "activity", "\"" + QByteArray(501, 'x') + "\"", QStringLiteral("O texto em «Actividade profissional» é demasiado longo.")},
        };
        // Each case becomes two rows, one per backend. The backend goes into the row name so that
        // the names stay distinct and a failure shows which database it came from.
        for (const Case &item : cases) {
            QTest::addRow("sqlite: %s", item.name) << ServerBackend::Sqlite << QString::fromLatin1(item.key) << item.value << item.message;
            QTest::addRow("postgresql: %s", item.name) << ServerBackend::Postgres << QString::fromLatin1(item.key) << item.value << item.message;
        }
    }
    void refusesWhatTheFormWouldNot()
    {
        FETCH_SERVER(m_servers, server);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        // signInAs spares a registration per row, but the institution may hold clients already.
        // That is why the total is taken before and after instead of being compared with zero.
        const QString token = server.signInAs(QStringLiteral("manager"));
        // Only the total is read, so one row per page is enough. With archived=all a client stored
        // as archived would be counted too.
        const Json before = server.api("GET", QStringLiteral("/clients?archived=all&limit=1"), token).body["total"];

        // The body is valid until one key is removed or replaced, so the message can only come
        // from that key. The document can stay the same in each row because a refused client is
        // not stored.
        Json body = clientBody("CLIENTE RECUSADO", "REC-000111");
        if (value.isEmpty())
            body.erase(key.toStdString());
        else
            body[key.toStdString()] = Json::parse(value.toStdString());
        const JsonReply reply = post(server, QStringLiteral("/clients"), token, body);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), message);
        // A 422 alone does not prove that nothing was written; the unchanged total does.
        QCOMPARE(server.api("GET", QStringLiteral("/clients?archived=all&limit=1"), token).body["total"], before);
    }

    void gathersEveryRefusal_data() { addServerBackendRows(); }
    void gathersEveryRefusal()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        // Three faults at once: a name of one letter, a document of two characters and a gender
        // outside the list.
        Json body = clientBody("X", "AB");
        body["gender"] = "homem";
        const JsonReply reply = post(server, QStringLiteral("/clients"), institution.accessToken, body);
        QCOMPARE(reply.status, 422);
        // With several faults the message is an array. The whole array is compared, so the order
        // of the texts counts as well: name, document, gender.
        QCOMPARE(reply.body["message"], Json::parse(R"([
            "O nome deve ter entre 2 e 160 caracteres.",
            "O número do documento deve ter pelo menos 3 caracteres.",
            "Escolha o género na lista."])"));
    }

    void keepsDocumentsUniqueAmongActiveClients_data() { addServerBackendRows(); }
    void keepsDocumentsUniqueAmongActiveClients()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.registerInstitution().accessToken;
        const QString duplicate = QStringLiteral("Já existe um cliente com este documento.");
        // This client holds DOC-777 until it is archived further down. Its reply is kept because
        // its id is needed for the archive and the restore.
        JsonReply first = post(server, QStringLiteral("/clients"), token, clientBody("PRIMEIRA CLIENTE", "DOC-777"));
        QCOMPARE(first.status, 201);
        JsonReply reply = post(server, QStringLiteral("/clients"), token, clientBody("SEGUNDA CLIENTE", "DOC-777"));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), duplicate);
        // Blanks around the document and its case do not make it a different one: " doc-777 " is
        // compared as DOC-777.
        reply = post(server, QStringLiteral("/clients"), token, clientBody("SEGUNDA CLIENTE", " doc-777 "));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), duplicate);

        // An edit may not take another client's document either.
        reply = post(server, QStringLiteral("/clients"), token, clientBody("TERCEIRA CLIENTE", "DOC-888"));
        QCOMPARE(reply.status, 201);
        Json edit = Json::object();
        edit["document"] = "DOC-777";
        edit["version"] = 1;
        // The path is built from the old reply before the assignment replaces it, so the edit goes
        // to TERCEIRA CLIENTE. She was just created, so version 1 is current and the refusal is
        // about the document.
        reply = put(server, clientPath(idOf(reply)), token, edit);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), duplicate);

        // Once the holder is archived the document is free; restoring it is refused while taken.
        Json archive = Json::object();
        archive["archived"] = true;
        archive["version"] = 1;
        QCOMPARE(put(server, clientPath(idOf(first)), token, archive).status, 200);
        // The same body was refused above; the only change since then is that the first client is
        // archived.
        QCOMPARE(post(server, QStringLiteral("/clients"), token, clientBody("SEGUNDA CLIENTE", "DOC-777")).status, 201);
        Json restore = Json::object();
        restore["archived"] = false;
        // Archiving moved the version from 1 to 2. With a stale version this would end as a
        // conflict and the document check would not be reached.
        restore["version"] = 2;
        reply = put(server, clientPath(idOf(first)), token, restore);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), duplicate);
    }

    void archivingHidesFromTheDefaultList_data() { addServerBackendRows(); }
    void archivingHidesFromTheDefaultList()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.registerInstitution().accessToken;
        // One client stays active and one gets archived, so each filter below has a row to show
        // and a row to hide.
        const JsonReply kept = post(server, QStringLiteral("/clients"), token, clientBody("CLIENTE ACTIVA", "ACT-001"));
        const JsonReply gone = post(server, QStringLiteral("/clients"), token, clientBody("CLIENTE ARQUIVADA", "ARQ-001"));
        QCOMPARE(gone.status, 201);

        // The archive body of the client list: the row's texts, "" where it had none.
        Json archive = Json::object();
        archive["clientType"] = "individual";
        archive["name"] = "CLIENTE ARQUIVADA";
        archive["phone"] = "+258841234567";
        archive["document"] = "ARQ-001";
        archive["activity"] = "";
        archive["location"] = "";
        archive["archived"] = true;
        archive["version"] = 1;
        // The "" sent for activity and location clears them, while keys left out, such as
        // birthDate, keep their values.
        JsonReply reply = put(server, clientPath(idOf(gone)), token, archive);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["archived"], Json(true));
        // The flags archived and active are opposites and have to change together.
        QCOMPARE(reply.body["active"], Json(false));
        QCOMPARE(reply.body["version"], Json(2));
        QCOMPARE(reply.body["birth_date"], Json("1985-11-30"));   // not sent, kept

        // The same two clients give one row by default, the other with archived=true, and both
        // with archived=all.
        QCOMPARE(namesOf(server.api("GET", QStringLiteral("/clients"), token)), QStringList{QStringLiteral("CLIENTE ACTIVA")});
        QCOMPARE(namesOf(server.api("GET", QStringLiteral("/clients?archived=true"), token)),
                 QStringList{QStringLiteral("CLIENTE ARQUIVADA")});
        QCOMPARE(server.api("GET", QStringLiteral("/clients?archived=all"), token).body["total"], Json(2));
        // A filter value the server does not know reads as the default, so just the active client
        // is counted and the request is not refused.
        QCOMPARE(server.api("GET", QStringLiteral("/clients?archived=nonsense"), token).body["total"], Json(1));
        // Searched by name it stays hidden; by its exact id the search dialog finds it.
        QCOMPARE(server.api("GET", QStringLiteral("/clients?q=arquivada"), token).body["total"], Json(0));
        // The id is sent in upper case to show that its case does not matter. An exact id reaches
        // an archived client even without the archived parameter.
        QCOMPARE(namesOf(server.api("GET", QStringLiteral("/clients?q=") + idOf(gone).toUpper(), token)),
                 QStringList{QStringLiteral("CLIENTE ARQUIVADA")});
        QCOMPARE(namesOf(server.api("GET", QStringLiteral("/clients?q=") + idOf(kept), token)),
                 QStringList{QStringLiteral("CLIENTE ACTIVA")});

        // Version: missing, null and stale are conflicts; unknown ids are 404.
        Json stale = archive;
        stale["archived"] = false;
        // The copied body still says version 1 while the row is at 2, so it was written against an
        // older state.
        QCOMPARE(put(server, clientPath(idOf(gone)), token, stale).status, 409);
        stale["version"] = nullptr;
        QCOMPARE(put(server, clientPath(idOf(gone)), token, stale).status, 409);
        stale.erase("version");
        QCOMPARE(put(server, clientPath(idOf(gone)), token, stale).status, 409);
        // From here the version is right, so the two 404 answers are about the id alone. An id
        // that is not a UUID is answered like one that does not exist.
        stale["version"] = 2;
        QCOMPARE(put(server, clientPath(ServerHarness::newUuid()), token, stale).status, 404);
        QCOMPARE(put(server, clientPath(QStringLiteral("nao-e-um-id")), token, stale).status, 404);
        // Version 2 is still accepted, which shows that none of the refused edits above changed
        // the row.
        reply = put(server, clientPath(idOf(gone)), token, stale);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["archived"], Json(false));
        QCOMPARE(server.api("GET", QStringLiteral("/clients"), token).body["total"], Json(2));
    }

    void anEditWritesOnlyTheKeysSent_data() { addServerBackendRows(); }
    void anEditWritesOnlyTheKeysSent()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.registerInstitution().accessToken;
        const JsonReply created = post(server, QStringLiteral("/clients"), token, clientBody("CLIENTE EDITADA", "EDT-001"));
        const QString path = clientPath(idOf(created));

        Json edit = Json::object();
        edit["address"] = nullptr;          // null clears
        edit["email"] = "";                 // and so does "" for an optional key
        edit["monthlyIncomeCents"] = nullptr;
        edit["activity"] = "Costura";
        // Hyphens are dropped from a phone just as blanks are, and the stored form is
        // +258870001111.
        edit["phone"] = "+258-87-000-1111";
        edit["version"] = 1;
        JsonReply reply = put(server, path, token, edit);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body["address"].is_null());
        QVERIFY(reply.body["email"].is_null());
        QVERIFY(reply.body["monthly_income_cents"].is_null());
        QCOMPARE(reply.body["activity"], Json("Costura"));
        QCOMPARE(reply.body["phone"], Json("+258870001111"));
        // Keys not sent stay.
        QCOMPARE(reply.body["name"], Json("CLIENTE EDITADA"));
        QCOMPARE(reply.body["document_issued_at"], Json("2020-05-04"));
        QCOMPARE(reply.body["monthly_expenses_cents"], Json(900000));
        QCOMPARE(reply.body["gender"], Json("female"));
        QCOMPARE(reply.body["code"], created.body["code"]);
        QCOMPARE(reply.body["version"], Json(2));
        // The list row is compared whole with the edit's answer, which shows that the answer is
        // what was stored.
        QCOMPARE(server.api("GET", QStringLiteral("/clients"), token).body["data"][0], reply.body);

        // The name may not be cleared; a refused edit changes nothing.
        for (const Json &name : {Json(""), Json(nullptr), Json("A")}) {
            Json clear = Json::object();
            clear["name"] = name;
            clear["activity"] = "Outra";
            clear["version"] = 2;
            reply = put(server, path, token, clear);
            QCOMPARE(reply.status, 422);
            QCOMPARE(reply.message(), QStringLiteral("O nome deve ter entre 2 e 160 caracteres."));
        }
        Json archivedAsText = Json::object();
        // The text "true" is not taken for the boolean.
        archivedAsText["archived"] = "true";
        archivedAsText["version"] = 2;
        QCOMPARE(put(server, path, token, archivedAsText).status, 422);
        const Json after = server.api("GET", QStringLiteral("/clients"), token).body["data"][0];
        QCOMPARE(after["activity"], Json("Costura"));
        // Four refused edits later the version is still 2 and the activity is the one from the
        // accepted edit.
        QCOMPARE(after["version"], Json(2));
    }

    void reviewsTheIdentityDocument_data() { addServerBackendRows(); }
    void reviewsTheIdentityDocument()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.registerInstitution().accessToken;
        const JsonReply created = post(server, QStringLiteral("/clients"), token, clientBody("CLIENTE REVISTA", "KYC-001"));
        const QString path = clientPath(idOf(created), "/kyc");

        // A review carries only the expiry date. No version is sent, yet each accepted review
        // raises it by one.
        Json body = Json::object();
        body["expiresAt"] = QDate::currentDate().addYears(5).toString(Qt::ISODate).toStdString();
        JsonReply reply = post(server, path, token, body);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["kyc_state"], Json("verified"));
        QCOMPARE(reply.body["kyc_expires_at"], body["expiresAt"]);
        // The reviewer comes from the token, not from the body, and is recorded with both id and
        // name.
        QCOMPARE(reply.body["kyc_reviewed_by_name"].is_string(), true);
        QVERIFY(!textOf(reply.body["kyc_reviewed_by"]).isEmpty());
        QCOMPARE(reply.body["version"], Json(2));

        // Valid through the day it names, in the institution's time zone.
        body["expiresAt"] = QDate::currentDate().toString(Qt::ISODate).toStdString();
        // A document that expires today still counts as verified, and yesterday is the first date
        // that reads as expired. An expired date is accepted and recorded, not refused.
        QCOMPARE(post(server, path, token, body).body["kyc_state"], Json("verified"));
        body["expiresAt"] = QDate::currentDate().addDays(-1).toString(Qt::ISODate).toStdString();
        QCOMPARE(post(server, path, token, body).body["kyc_state"], Json("expired"));
        body["expiresAt"] = "2001-01-31";
        reply = post(server, path, token, body);
        QCOMPARE(reply.body["kyc_state"], Json("expired"));
        // Creation gave version 1 and the four reviews made it 5, so the two whose version is not
        // looked at were stored as well.
        QCOMPARE(reply.body["version"], Json(5));

        // In an edit "" and null clear a field, but a review needs its date, so both are refused
        // here with the same text as a wrong format or a number.
        for (const Json &bad : {Json("31/01/2030"), Json(""), Json(20300131), Json(nullptr)}) {
            body["expiresAt"] = bad;
            reply = post(server, path, token, body);
            QCOMPARE(reply.status, 422);
            QCOMPARE(reply.message(), QStringLiteral("Indique uma data válida (AAAA-MM-DD) em «Validade do documento»."));
        }
        // The date is still the null left by the loop. The answer is 404 and not 422, so the
        // client is looked up before the date is checked.
        QCOMPARE(post(server, clientPath(ServerHarness::newUuid(), "/kyc"), token, body).status, 404);
        QCOMPARE(server.api("GET", QStringLiteral("/clients"), token).body["data"][0]["version"], Json(5));
    }

    void answersTheOverviewAndTheRisk_data() { addServerBackendRows(); }
    void answersTheOverviewAndTheRisk()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;
        const JsonReply created = post(server, QStringLiteral("/clients"), token, clientBody("CLIENTE VISTA", "VIS-001"));
        // The co-signer, the guarantor, the requests and the overrides below all hang on this one
        // id.
        const QString id = idOf(created);
        QCOMPARE(post(server, QStringLiteral("/co-signers"), token, referenceBody(id, "AVALISTA UM")).status, 201);
        QCOMPARE(post(server, QStringLiteral("/client-guarantors"), token, referenceBody(id, "FIADOR DOIS")).status, 201);

        JsonReply reply = server.api("GET", clientPath(id, "/360"), token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["client"], created.body);
        QCOMPARE(reply.body["loans"], Json::array());
        QCOMPARE(reply.body["requests"], Json::array());
        // Co-signers and guarantors come in one list, told apart by "kind", and each entry repeats
        // the name of the client it belongs to.
        QCOMPARE(reply.body["references"].size(), std::size_t(2));
        QCOMPARE(reply.body["references"][0]["kind"], Json("co_signer"));
        QCOMPARE(reply.body["references"][1]["kind"], Json("guarantor"));
        QCOMPARE(reply.body["references"][1]["client_name"], Json("CLIENTE VISTA"));
        // The object is compared whole, so an answer without history must not carry a "score" key
        // at all.
        const Json none = Json::parse(R"({"label": "Sem histórico", "riskClass": "none", "reasons": []})");
        QCOMPARE(reply.body["risk"], none);

        // The client's requests, newest first.
        const QString productId = ServerHarness::newUuid();
        // The product has to be there first: the requests refer to its id, and the answer takes
        // product_name from it.
        QVERIFY(executeOnDatabase(server, QStringLiteral(
            "INSERT INTO products (id, organization_id, code, name, status, rate_period, interest_method, "
            "payment_frequency, term_unit, created_at, updated_at) VALUES (?, ?, 'PRD-1', 'Crédito Mensal', 'active', "
            "'monthly', 'flat', 'monthly', 'months', ?, ?)"),
            {productId, institution.organizationId, QStringLiteral("2026-01-01T08:00:00.000Z"),
             QStringLiteral("2026-01-01T08:00:00.000Z")}));
        // The older request is inserted first, so the newest-first answer cannot be mere insertion
        // order.
        for (const auto &[code, stage, at] : {std::tuple{"PED-2026-000001", "rejected", "2026-02-01T08:00:00.000Z"},
                                               std::tuple{"PED-2026-000002", "analysis", "2026-03-01T08:00:00.000Z"}}) {
            QVERIFY(executeOnDatabase(server, QStringLiteral(
                "INSERT INTO requests (id, organization_id, code, stage, client_id, product_id, amount_cents, months, "
                "term_unit, created_by, created_by_name, created_at, updated_at) "
                "VALUES (?, ?, ?, ?, ?, ?, 1500000, 6, 'months', ?, 'Gestor', ?, ?)"),
                {ServerHarness::newUuid(), institution.organizationId, QString::fromLatin1(code), QString::fromLatin1(stage),
                 id, productId, institution.userId, QString::fromLatin1(at), QString::fromLatin1(at)}));
        }
        reply = server.api("GET", clientPath(id, "/360"), token);
        QCOMPARE(reply.body["requests"].size(), std::size_t(2));
        // This is a reference into reply.body, so it has to be used up before reply is assigned
        // again for the risk.
        const Json &latest = reply.body["requests"][0];
        QCOMPARE(latest["code"], Json("PED-2026-000002"));
        QCOMPARE(latest["stage"], Json("analysis"));
        // The stage is answered a second time under "status", and both keys are expected.
        QCOMPARE(latest["status"], Json("analysis"));
        QCOMPARE(latest["amount_cents"], Json(1500000));
        QCOMPARE(latest["product_name"], Json("Crédito Mensal"));
        QCOMPARE(latest["client_id"], Json(id.toStdString()));
        QCOMPARE(reply.body["requests"][1]["code"], Json("PED-2026-000001"));
        // One rejected request and one still in analysis do not make a history: the risk stays as
        // it was without them.
        QCOMPARE(reply.body["risk"], none);
        QCOMPARE(server.api("GET", clientPath(id, "/risk"), token).body, none);

        // A "reject" decision blocks; the list shows the worst standing.
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        // Without an end date the decision holds until a newer one replaces it.
        QVERIFY(insertRiskOverride(server, institution.organizationId, id, QStringLiteral("reject"), std::nullopt,
                                   QStringLiteral("2026-01-01T08:00:00.000Z")));
        reply = server.api("GET", clientPath(id, "/risk"), token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, Json::parse(R"({"label": "Bloqueado", "score": 100, "riskClass": "blocked",
                                             "reasons": ["Decisão excepcional: rejeitar."]})"));
        QCOMPARE(server.api("GET", clientPath(id, "/360"), token).body["risk"], reply.body);
        // The override also reaches the list: the status goes from "Regular" to "Péssimo", and
        // back once the approval counts.
        QCOMPARE(server.api("GET", QStringLiteral("/clients"), token).body["data"][0]["status"], Json("Péssimo"));

        // A newer "approve" lifts it until its end; an expired one counts for nothing.
        QVERIFY(insertRiskOverride(server, institution.organizationId, id, QStringLiteral("approve"),
                                   QStringLiteral("2030-12-31T23:59:59Z"), QStringLiteral("2026-01-02T08:00:00.000Z")));
        reply = server.api("GET", clientPath(id, "/risk"), token);
        QCOMPARE(reply.body, Json::parse(R"({"label": "Sem histórico", "riskClass": "none",
                                             "reasons": ["Decisão excepcional: aprovar até 31/12/2030."]})"));
        QCOMPARE(server.api("GET", QStringLiteral("/clients"), token).body["data"][0]["status"], Json("Regular"));
        QVERIFY(insertRiskOverride(server, institution.organizationId, id, QStringLiteral("reject"),
                                   QStringLiteral("2020-12-31T23:59:59Z"), now));
        // The newest override ended in 2020. The answer has no reasons at all, so the server does
        // not fall back to the older approval that is still running, nor to the first rejection.
        QCOMPARE(server.api("GET", clientPath(id, "/risk"), token).body, none);

        QCOMPARE(server.api("GET", clientPath(ServerHarness::newUuid(), "/risk"), token).status, 404);
        QCOMPARE(server.api("GET", clientPath(ServerHarness::newUuid(), "/360"), token).status, 404);
        // "123" is not a UUID and gets the same 404 as an unknown id.
        QCOMPARE(server.api("GET", clientPath(QStringLiteral("123"), "/360"), token).status, 404);
    }

    void everyWriteLeavesItsAuditEntry_data() { addServerBackendRows(); }
    void everyWriteLeavesItsAuditEntry()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;
        const JsonReply created = post(server, QStringLiteral("/clients"), token, clientBody("CLIENTE AUDITADA", "AUD-1"));
        const QString id = idOf(created);
        // Each write below succeeds and should leave a single entry. Their order here is the order
        // expected from the query, so a write added in between needs its action added to the list.
        Json edit = Json::object();
        edit["activity"] = "Pesca";
        edit["email"] = nullptr;
        edit["version"] = 1;
        QCOMPARE(put(server, clientPath(id), token, edit).status, 200);
        Json kyc = Json::object();
        kyc["expiresAt"] = "2031-06-30";
        QCOMPARE(post(server, clientPath(id, "/kyc"), token, kyc).status, 200);
        const JsonReply reference = post(server, QStringLiteral("/co-signers"), token, referenceBody(id, "AVALISTA AUDITADO"));
        Json referenceEdit = Json::object();
        referenceEdit["name"] = "AVALISTA CORRIGIDO";
        referenceEdit["version"] = 1;
        QCOMPARE(patch(server, QStringLiteral("/co-signers/") + idOf(reference), token, referenceEdit).status, 200);
        QCOMPARE(remove(server, QStringLiteral("/co-signers/") + idOf(reference), token).status, 200);
        Json batch = Json::object();
        // The first row is valid even with an empty phone. The second has a name of one letter and
        // no document, so it is counted as invalid without failing the batch.
        batch["clients"] = Json::parse(R"([{"name": "IMPORTADA UM", "phone": "", "document": "AUD-2"},
                                          {"name": "I", "phone": "", "document": ""}])");
        QCOMPARE(post(server, QStringLiteral("/clients/import"), token, batch).status, 200);

        // Sorting by id gives the entries in the order they were written. The filter on "client%"
        // leaves out entries of other kinds in the same institution.
        const QList<QStringList> rows = queryDatabase(
            server, QStringLiteral("SELECT action, entity_code, details FROM audit_log WHERE organization_id = ? "
                                   "AND action LIKE 'client%' ORDER BY id"),
            {institution.organizationId});
        QStringList actions;
        for (const QStringList &row : rows)
            actions << row[0];
        // Editing a reference is logged as "client.update", while creating and deleting one have
        // actions of their own. The import writes a "client.create" for the one client it stored
        // and then its own summary. QCOMPARE leaves the slot on a difference, so the indexes up to
        // 7 used below exist.
        QCOMPARE(actions, (QStringList{QStringLiteral("client.create"), QStringLiteral("client.update"),
                                       QStringLiteral("client.kyc"), QStringLiteral("client.reference.create"),
                                       QStringLiteral("client.update"), QStringLiteral("client.reference.delete"),
                                       QStringLiteral("client.create"), QStringLiteral("client.import")}));
        const QString code = textOf(created.body["code"]);
        QCOMPARE(rows[0][1], code);
        QCOMPARE(rows[1][1], code);
        // The fields are listed in the server's order, email before activity, although the body
        // set activity first. The version is not named as a change.
        QCOMPARE(Json::parse(rows[1][2].toStdString()),
                 Json::parse(R"({"changed": ["email", "activity"], "archived": false})"));
        QCOMPARE(Json::parse(rows[2][2].toStdString())["expires_at"], Json("2031-06-30"));
        // A reference's entry carries the code of the reference, not that of its client.
        QCOMPARE(rows[3][1], textOf(reference.body["code"]));
        // The imported client got a code of its own from the same kind of sequence.
        QVERIFY(rows[6][1].startsWith(QStringLiteral("CLI-")) && rows[6][1] != code);
        // The counts add up: 2 rows in all are 1 imported, 0 duplicates and 1 invalid.
        QCOMPARE(Json::parse(rows[7][2].toStdString()),
                 Json::parse(R"({"total": 2, "imported": 1, "duplicates": 0, "invalid": 1})"));
    }

    void anotherInstitutionsClientsAreUnknown_data() { addServerBackendRows(); }
    void anotherInstitutionsClientsAreUnknown()
    {
        FETCH_SERVER(m_servers, server);
        const QString ours = server.registerInstitution().accessToken;
        const QString theirs = server.registerInstitution(QStringLiteral("Outra Instituição")).accessToken;
        // The client belongs to the second institution; its whole answer is kept to compare with
        // at the end.
        const JsonReply foreign = post(server, QStringLiteral("/clients"), theirs, clientBody("CLIENTE ALHEIA", "ALH-001"));
        QCOMPARE(foreign.status, 201);
        const QString id = idOf(foreign);

        // The answer is 404 and not 403, the same as for an id that does not exist, so it does not
        // tell that the client is there.
        QCOMPARE(server.api("GET", clientPath(id, "/360"), ours).status, 404);
        QCOMPARE(server.api("GET", clientPath(id, "/risk"), ours).status, 404);
        Json edit = Json::object();
        edit["name"] = "TOMADA";
        // Version 1 is the right one for this client, so the edit cannot fail for being stale.
        edit["version"] = 1;
        QCOMPARE(put(server, clientPath(id), ours, edit).status, 404);
        Json kyc = Json::object();
        kyc["expiresAt"] = "2030-01-01";
        QCOMPARE(post(server, clientPath(id, "/kyc"), ours, kyc).status, 404);
        // Searching by exact id finds even archived clients, so this is the search that reaches
        // furthest, and it must still stop at the institution.
        QCOMPARE(server.api("GET", QStringLiteral("/clients?archived=all&q=") + id, ours).body["total"], Json(0));
        JsonReply reply = post(server, QStringLiteral("/co-signers"), ours, referenceBody(id, "AVALISTA ALHEIO"));
        QCOMPARE(reply.status, 422);
        // The id is a well-formed UUID, but as a reference it gets the same text as a malformed
        // one.
        QCOMPARE(reply.message(), QStringLiteral("clientId must be a UUID"));
        // Their document is no duplicate of ours.
        QCOMPARE(post(server, QStringLiteral("/clients"), ours, clientBody("CLIENTE NOSSA", "ALH-001")).status, 201);
        // And nothing of theirs changed.
        reply = server.api("GET", QStringLiteral("/clients"), theirs);
        // The whole row is compared, version included, so even a write that changed no visible
        // field would show.
        QCOMPARE(reply.body["data"][0], foreign.body);
    }

    void aRoleWithoutTheClientsRouteMayOnlyRead_data() { addServerBackendRows(); }
    void aRoleWithoutTheClientsRouteMayOnlyRead()
    {
        FETCH_SERVER(m_servers, server);
        // All three sign in through signInAs and work with the same client: the operator creates
        // it, the analyst is refused, the manager reads the result.
        const QString manager = server.signInAs(QStringLiteral("manager"));
        const QString analyst = server.signInAs(QStringLiteral("analyst"));
        const QString operatorToken = server.signInAs(QStringLiteral("operator"));
        // An empty token would make the 403 answers below meaningless, so both sign-ins are
        // checked first.
        QVERIFY(!analyst.isEmpty() && !operatorToken.isEmpty());
        const JsonReply created = post(server, QStringLiteral("/clients"), operatorToken, clientBody("CLIENTE DO OPERADOR", "OPR-001"));
        QCOMPARE(created.status, 201);
        const QString id = idOf(created);

        const QString refusal = QStringLiteral("Não possui permissão para esta operação.");
        JsonReply reply = post(server, QStringLiteral("/clients"), analyst, clientBody("CLIENTE DO ANALISTA", "ANL-001"));
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.message(), refusal);
        Json edit = Json::object();
        edit["activity"] = "Outra";
        edit["version"] = 1;
        // The id, the version and the field are all valid, so the role is the one thing left to
        // refuse.
        QCOMPARE(put(server, clientPath(id), analyst, edit).status, 403);
        Json kyc = Json::object();
        kyc["expiresAt"] = "2030-01-01";
        QCOMPARE(post(server, clientPath(id, "/kyc"), analyst, kyc).status, 403);
        Json batch = Json::object();
        // An empty list is enough, because the role is refused whatever the batch holds.
        batch["clients"] = Json::array();
        QCOMPARE(post(server, QStringLiteral("/clients/import"), analyst, batch).status, 403);

        // Reads are for every member.
        QCOMPARE(server.api("GET", QStringLiteral("/clients"), analyst).status, 200);
        QCOMPARE(server.api("GET", clientPath(id, "/360"), analyst).status, 200);
        QCOMPARE(server.api("GET", clientPath(id, "/risk"), analyst).status, 200);
        // The lookup goes by id because this institution may hold clients from other tests.
        reply = server.api("GET", QStringLiteral("/clients?q=") + id, manager);
        QCOMPARE(reply.body["data"][0]["activity"], Json("Comércio"));
        // The activity is still the one from the creation and the version is still 1, so neither
        // the edit nor the review was written.
        QCOMPARE(reply.body["data"][0]["version"], Json(1));
    }

    void aScopeThatGrantsTheRouteWidensTheWrite_data() { addServerBackendRows(); }
    void aScopeThatGrantsTheRouteWidensTheWrite()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        // The scope applies to the analyst role of a whole institution, so a newly registered one
        // keeps it away from tests that expect an analyst to be refused. The row is written before
        // the member is invited and signed in.
        QVERIFY(executeOnDatabase(server, QStringLiteral("INSERT INTO role_scopes (organization_id, role, routes, updated_at) "
                                                         "VALUES (?, 'analyst', ?, '2026-01-01T08:00:00.000Z')"),
                                  {institution.organizationId, QStringLiteral(R"(["dashboard", "clients", "co-signers"])")}));
        // signInAs takes no institution, so the analyst for this one has to be invited with its
        // manager's token.
        const QString analyst = memberToken(server, institution.accessToken, QStringLiteral("analyst"));
        QVERIFY(!analyst.isEmpty());
        const JsonReply created = post(server, QStringLiteral("/clients"), analyst, clientBody("CLIENTE DO ANALISTA", "SCP-1"));
        QCOMPARE(created.status, 201);
        Json kyc = Json::object();
        kyc["expiresAt"] = "2030-01-01";
        // The route "clients" covers the identity review as well as the creation, and "co-signers"
        // the reference below.
        QCOMPARE(post(server, clientPath(idOf(created), "/kyc"), analyst, kyc).status, 200);
        QCOMPARE(post(server, QStringLiteral("/co-signers"), analyst, referenceBody(idOf(created), "AVALISTA")).status, 201);
        // A scope only adds: the analyst's own right to record guarantors stays.
        QCOMPARE(post(server, QStringLiteral("/client-guarantors"), analyst, referenceBody(idOf(created), "FIADOR")).status,
                 201);
    }

    void hostileInputChangesNothing_data() { addServerBackendRows(); }
    void hostileInputChangesNothing()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.registerInstitution().accessToken;
        const QList<std::pair<QByteArray, QByteArray>> headers{
            {"Authorization", "Bearer " + token.toLatin1()},
            {"Content-Type", "application/json; charset=utf-8"},
        };
        // The raw requests bypass api(), so they bring their own headers and the /v1 prefix. Each
        // call returns a copy of the list with a new key, so one raw request is not taken for a
        // repeat of another.
        auto keyed = [&headers]() {
            auto list = headers;
            list.append({"Idempotency-Key", ServerHarness::newUuid().toLatin1()});
            return list;
        };
        // The brackets are balanced, so the text is well-formed JSON and only its depth of 100000
        // is the problem. It must end as a plain 400 and leave the server able to answer the
        // requests that follow.
        JsonReply reply = server.requestRaw("POST", QStringLiteral("/v1/clients"),
                                            "{\"name\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}", keyed());
        QCOMPARE(reply.status, 400);
        // Here 50000 braces are opened and just one of them closed, so the text is both deep and
        // malformed.
        reply = server.requestRaw("POST", QStringLiteral("/v1/clients/import"),
                                  "{\"clients\": [" + QByteArray(50000, '{') + "}]}", keyed());
        QCOMPARE(reply.status, 400);

        // The escape ends after 01 because H is not a hexadecimal digit, so the name holds one
        // control character between the two words.
        Json body = clientBody("CLIENTE\x01HOSTIL", "HST-001");
        reply = post(server, QStringLiteral("/clients"), token, body);
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("O pedido contém caracteres não permitidos."));
        body = clientBody("CLIENTE HOSTIL", "HST-001");
        // 200000 letters stay below the limit for a whole body, so this is refused as a field with
        // 422 and not with 413.
        body["address"] = std::string(200000, 'x');
        QCOMPARE(post(server, QStringLiteral("/clients"), token, body).status, 422);
        body = clientBody("CLIENTE HOSTIL", "HST-001");
        // This is a valid JSON number, but far outside the range of a 64-bit integer.
        body["dependents"] = 1.0e300;
        QCOMPARE(post(server, QStringLiteral("/clients"), token, body).status, 422);
        body = clientBody("CLIENTE HOSTIL", "HST-001");
        // Quotes are ordinary text in a document. The client is stored, and the answer gives the
        // text back unchanged.
        body["document"] = "x' OR '1'='1";
        reply = post(server, QStringLiteral("/clients"), token, body);
        QCOMPARE(reply.status, 201);
        QCOMPARE(reply.body["document"], Json("x' OR '1'='1"));
        // A body over 1 MiB is refused before it is read.
        body = clientBody("CLIENTE HOSTIL", "HST-002");
        // 1 MiB is 1048576 bytes, and these 1100000 letters alone exceed it. The status is 413
        // although the field would also be too long by itself.
        body["activity"] = std::string(1100000, 'y');
        QCOMPARE(post(server, QStringLiteral("/clients"), token, body).status, 413);
        // Queries are parameters, never SQL.
        reply = server.api("GET", QStringLiteral("/clients?q=%27%20OR%201%3D1--&archived=true%27--&sort=name;DROP%20TABLE%20clients"), token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["total"], Json(0));
        // Of all the bodies sent here just the one with the quotes was stored, so a total of 1
        // shows both that the table is intact and that the refused requests left nothing behind.
        QCOMPARE(server.api("GET", QStringLiteral("/clients"), token).body["total"], Json(1));
    }
};

// The tests need an event loop but no window. The class is declared in a .cpp file, so its
// generated moc code has to be included below for the slots to be found.
QTEST_GUILESS_MAIN(ClientsTest)
#include "clients_test.moc"
