/*
 * Builds client batches as JSON, posts them to the import route and compares the reply with the
 * number of clients the server then holds. row() makes one record, the tests spoil or repeat
 * single fields of it, batch() wraps the array, and storedClients() reads the total back through
 * the list route. Both tests run once per database backend and begin by registering a new
 * institution, so their totals start at zero. Within a test the steps build on each other: later
 * totals and codes count what earlier batches stored.
 */
#include "client_test_rig.h"
#include "support/server_pool.h"

#include <QtTest>

using namespace testing_support;
using namespace client_tests;

// POST "/clients/import" on both databases: the counts of a mixed batch,
// duplicates within the batch and against stored clients, the 5000 limit,
// and that a refused batch stores nothing.
class ClientImportTest : public QObject
{
    Q_OBJECT

private:
    // Shared by both tests. Each data row registers an institution of its own, so
    // registrationsPerHour is set far above what a run uses.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    // Sends all six keys even when they are blank, so a refused record fails through the value a
    // test put in and not through an absent key.
    static Json row(const char *name, const char *phone, const char *document)
    {
        Json record = Json::object();
        record["name"] = name;
        record["phone"] = phone;
        record["document"] = document;
        record["activity"] = "";
        record["location"] = "";
        record["clientType"] = "individual";
        return record;
    }

    // An array passed as a variable is copied into records, which lets countsEveryRecordOnce()
    // post the same one twice; the move saves a second copy.
    static Json batch(Json records)
    {
        Json body = Json::object();
        body["clients"] = std::move(records);
        return body;
    }

    // The total counts all matches and not just the page, so limit=1 keeps the reply small.
    // archived=all brings in archived clients, which the expected totals include.
    static qint64 storedClients(ServerHarness &server, const QString &token)
    {
        return server.api("GET", QStringLiteral("/clients?archived=all&limit=1"), token).body["total"].get<qint64>();
    }

private slots:
    void countsEveryRecordOnce_data() { addServerBackendRows(); }
    void countsEveryRecordOnce()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.registerInstitution().accessToken;
        QCOMPARE(post(server, QStringLiteral("/clients"), token, clientBody("JÁ REGISTADA", "STORED-1")).status, 201);
        Json archived = clientBody("ARQUIVADA", "STORED-2");
        // GIL's record below carries this same number, so the archived client must own it before
        // the batch is posted.
        archived["phone"] = "82 000 0002";
        const JsonReply stored = post(server, QStringLiteral("/clients"), token, archived);
        Json archive = Json::object();
        archive["archived"] = true;
        archive["version"] = 1;
        QCOMPARE(put(server, QStringLiteral("/clients/") + idOf(stored), token, archive).status, 200);

        Json records = Json::array();
        // Order matters: the first record with a given document or phone is imported and later
        // ones count as duplicates. This one must come before ANA REPETIDA, who shares its
        // document, and FÁTIMA, who shares its phone.
        records.push_back(row("ANA NOVA", "84 111 1111", "NEW-1"));            // imported
        records.push_back(row("X", "84 111 1112", "NEW-2"));                   // invalid: name
        records.push_back(row("BETO TELEFONE", "21 000 000", "NEW-3"));        // invalid: phone
        records.push_back(row("CARLA DOC", "", "AB"));                         // invalid: document
        records.push_back(row("ANA REPETIDA", "84 999 9999", "NEW-1"));        // duplicate in the batch
        // stored-1 still matches STORED-1, so documents are compared without regard to case.
        records.push_back(row("DINA GUARDADA", "", "stored-1"));               // duplicate of a stored client
        records.push_back(row("EVA ARQUIVADA", "", "STORED-2"));               // of an archived one too
        records.push_back(row("FÁTIMA SÓ TELEFONE", "+258 84 111 1111", "")); // duplicate phone, no document
        records.push_back(row("GIL SÓ TELEFONE", "82 000 0002", ""));          // phone of an archived client
        records.push_back(row("HELENA SEM NADA", "", ""));                     // imported
        records.push_back(row("IVO SEM NADA", "", ""));                        // imported: nothing to compare
        records.push_back(Json(42));                                           // invalid: no record
        // Name and document are valid here, so the number in a text field is what makes the record
        // invalid.
        Json wrongType = row("JOANA", "", "NEW-9");
        wrongType["activity"] = 7;
        records.push_back(wrongType);                                          // invalid: activity
        Json business = row("EMPRESA LDA", "", "NEW-10");
        business["clientType"] = "business";
        records.push_back(business);                                           // invalid: type

        const JsonReply reply = post(server, QStringLiteral("/clients/import"), token, batch(records));
        QCOMPARE(reply.status, 200);
        // Counting from 1, records 1, 10 and 11 are imported, 5 to 9 are duplicates, and 2, 3, 4,
        // 12, 13 and 14 are invalid: 3 + 5 + 6 = 14. Two clients existed before, so 2 + 3 = 5 are
        // stored.
        QCOMPARE(reply.body, Json::parse(R"({"total": 14, "imported": 3, "duplicates": 5, "invalid": 6})"));
        QCOMPARE(storedClients(server, token), qint64(5));

        const JsonReply listed = server.api("GET", QStringLiteral("/clients?q=ana+nova"), token);
        QCOMPARE(listed.body["total"], Json(1));
        const Json &created = listed.body["data"][0];
        QCOMPARE(created["phone"], Json("+258841111111"));
        QCOMPARE(created["status"], Json("Regular"));
        QVERIFY(textOf(created["code"]).startsWith(QStringLiteral("CLI-")));
        QVERIFY(created["activity"].is_null());

        // The same batch again: every record with a document or a phone is
        // now a duplicate; those with neither have nothing to compare.
        const JsonReply again = post(server, QStringLiteral("/clients/import"), token, batch(records));
        // ANA NOVA moves from imported to duplicate, 5 + 1 = 6, while HELENA and IVO are stored a
        // second time: 5 + 2 = 7 clients.
        QCOMPARE(again.body, Json::parse(R"({"total": 14, "imported": 2, "duplicates": 6, "invalid": 6})"));
        QCOMPARE(storedClients(server, token), qint64(7));

        // An empty batch is a batch.
        QCOMPARE(post(server, QStringLiteral("/clients/import"), token, batch(Json::array())).body,
                 Json::parse(R"({"total": 0, "imported": 0, "duplicates": 0, "invalid": 0})"));
    }

    void aRefusedBatchStoresNothing_data() { addServerBackendRows(); }
    void aRefusedBatchStoresNothing()
    {
        FETCH_SERVER(m_servers, server);
        const QString token = server.registerInstitution().accessToken;

        Json records = Json::array();
        // Indexes 0 to 5000 make 5001 records, one over the limit. The documents all differ, so no
        // duplicate plays a part.
        for (int i = 0; i < 5001; ++i)
            records.push_back(row("CLIENTE EM LOTE", "", ("LOTE-" + std::to_string(i)).c_str()));
        JsonReply reply = post(server, QStringLiteral("/clients/import"), token, batch(records));
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), QStringLiteral("Importe no máximo 5000 clientes de cada vez."));
        QCOMPARE(storedClients(server, token), qint64(0));

        // The key absent, a string, and a single object in place of an array: none of them passes
        // as an empty batch.
        for (const char *body : {R"({})", R"({"clients": "todos"})", R"({"clients": {"name": "ANA"}})"}) {
            reply = post(server, QStringLiteral("/clients/import"), token, Json::parse(body));
            QCOMPARE(reply.status, 422);
            QCOMPARE(reply.message(), QStringLiteral("Indique a lista de clientes a importar."));
        }
        // One bad character anywhere refuses the whole batch.
        records = Json::array();
        records.push_back(row("ANA BOA", "", "OK-1"));
        // The escape ends before M, which is no hex digit, so the name holds one control
        // character. A name that is merely too short is counted as invalid with status 200, but
        // this one fails the request, and ANA BOA is not stored either.
        records.push_back(row("BETO\x07MAU", "", "OK-2"));
        reply = post(server, QStringLiteral("/clients/import"), token, batch(records));
        QCOMPARE(reply.status, 422);
        QCOMPARE(storedClients(server, token), qint64(0));

        // A spreadsheet may take more than the 1 MiB of other writes, up to 5 MiB.
        records = Json::array();
        // The locations alone take 4000 × 480 = 1,920,000 bytes, above 1 MiB (1,048,576), and with
        // the other fields the request still stays below 5 MiB.
        for (int i = 0; i < 4000; ++i) {
            Json record = row("CLIENTE COM MORADA LONGA", "", ("LONGA-" + std::to_string(i)).c_str());
            record["location"] = std::string(480, 'm');
            records.push_back(record);
        }
        reply = post(server, QStringLiteral("/clients/import"), token, batch(records));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["imported"], Json(4000));
        records = Json::array();
        records.push_back(row("CLIENTE ENORME", "", "ENORME-1"));
        // This text alone is exactly 5 MiB, so the JSON around it pushes the request over the
        // limit.
        records[0]["activity"] = std::string(5 * 1024 * 1024, 'a');
        reply = post(server, QStringLiteral("/clients/import"), token, batch(records));
        QCOMPARE(reply.status, 413);
        QCOMPARE(reply.message(), QStringLiteral("O pedido é demasiado grande."));
        QCOMPARE(storedClients(server, token), qint64(4000));

        // 5000 records are accepted, all in one transaction.
        records = Json::array();
        // Documents LOTE-0 to LOTE-4999 were also in the batch refused at the start. Zero
        // duplicates here confirm that it left nothing behind.
        for (int i = 0; i < 5000; ++i)
            records.push_back(row("CLIENTE EM LOTE", "", ("LOTE-" + std::to_string(i)).c_str()));
        reply = post(server, QStringLiteral("/clients/import"), token, batch(records));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, Json::parse(R"({"total": 5000, "imported": 5000, "duplicates": 0, "invalid": 0})"));
        QCOMPARE(storedClients(server, token), qint64(9000));
        // Codes run on from the earlier batch, each once.
        for (const auto &[suffix, count] : {std::pair{"-000001", 1}, std::pair{"-004001", 1}, std::pair{"-009000", 1},
                                            std::pair{"-009001", 0}}) {
            const Json found = server.api("GET", QStringLiteral("/clients?q=") + QLatin1String(suffix), token).body;
            QVERIFY2(found["total"] == Json(count), suffix);
        }
    }
};

// The class is declared in a .cpp file, so the generated moc code has to be included after it for
// the slots to be found and linked.
QTEST_GUILESS_MAIN(ClientImportTest)
#include "client_import_test.moc"
