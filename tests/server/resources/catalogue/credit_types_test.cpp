/*
 * Drives the credit type list and its creation through the API, then follows a new type to where
 * it matters: a product that names it, the audit log and a second institution. The first test
 * registers its own institutions, so it can compare whole lists. The refusal table works in the
 * demo manager's institution, which its rows share, so each row seeds the code it needs and
 * compares the list before and after its own attempt.
 */
#include "support/server_database.h"
#include "support/server_pool.h"

#include <QtTest>

using namespace testing_support;

// Credit types over HTTPS on both databases: the built-in type first, the
// institution's own after it, codes as the product form makes them, and a
// code taken twice.
class CreditTypesTest : public QObject
{
    Q_OBJECT

private:
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};

    // The code is taken as JSON, not text, so that a row can send the number 42 where a string
    // belongs.
    static Json type(const Json &code, const char *name, const char *description = "")
    {
        Json body = Json::object();
        body["code"] = code;
        body["name"] = name;
        body["description"] = description;
        return body;
    }

    // Keeps the reply's order, which is what the checks on the built-in type's place rest on.
    static QStringList codesOf(const JsonReply &reply)
    {
        QStringList codes;
        for (const Json &item : reply.body["data"])
            codes << QString::fromStdString(item["code"].get<std::string>());
        return codes;
    }

private slots:
    void builtinFirstThenOwnTypes_data() { addServerBackendRows(); }
    void builtinFirstThenOwnTypes()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        const QString token = institution.accessToken;

        JsonReply reply = server.api("GET", u"/credit-types"_qs, token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body["total"], Json(1));
        // Copied before any write, so that the later list can be compared with it field by field.
        const Json builtin = reply.body["data"][0];
        QCOMPARE(builtin["code"], Json("individual"));
        QCOMPARE(builtin["name"], Json("Pessoal"));
        QCOMPARE(builtin["builtin"], Json(true));
        QCOMPARE(builtin["active"], Json(true));

        reply = server.api("POST", u"/credit-types"_qs, token,
                           type("credito-agricola", "Crédito Agrícola", "Campanhas de milho e feijão"),
                           ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        QVERIFY(reply.body.is_object());
        QCOMPARE(reply.body["code"], Json("credito-agricola"));
        QCOMPARE(reply.body["name"], Json("Crédito Agrícola"));
        QCOMPARE(reply.body["description"], Json("Campanhas de milho e feijão"));
        QCOMPARE(reply.body["active"], Json(true));
        QCOMPARE(reply.body["builtin"], Json(false));
        // A text that is no UUID parses to a null one, whose version is unknown, so this check
        // refuses malformed ids as well as ids that are not random.
        QVERIFY(QUuid::fromString(QString::fromStdString(reply.body["id"].get<std::string>())).version()
                == QUuid::Random);
        // Digits and a hyphen are allowed in a code; the name is free text and may hold brackets
        // and accents.
        QCOMPARE(server.api("POST", u"/credit-types"_qs, token, type("salario-2025", "Salário (2025)"),
                            ServerHarness::newUuid()).status, 201);

        reply = server.api("GET", u"/credit-types"_qs, token);
        QCOMPARE(codesOf(reply), (QStringList{u"individual"_qs, u"credito-agricola"_qs, u"salario-2025"_qs}));
        // Adding the institution's own types must leave the built-in record as it was.
        QCOMPARE(reply.body["data"][0], builtin);

        // A product may now take the new type.
        Json product = Json::parse(R"({"name": "Campanha", "code": "AGRO-1", "productType": "credito-agricola",
                                       "minAmountCents": 100000, "maxAmountCents": 5000000})");
        // The body gives just a name, a code, a type and the two amounts, so this also shows that
        // a product is accepted without the remaining form fields.
        reply = server.api("POST", u"/products"_qs, token, product, ServerHarness::newUuid());
        QCOMPARE(reply.status, 201);
        QCOMPARE(reply.body["product_type"], Json("credito-agricola"));

        // Creating a type is audited under the action "product.update", with the type's code as
        // the entity code. The count is read from the table and must be 1 for the single
        // "credito-agricola" created here.
        const qint64 audited = onServerDatabase(server, [&](server::Transaction &tx) {
            return tx.one(u"SELECT COUNT(*) FROM audit_log WHERE organization_id = ? AND action = 'product.update' "
                          "AND entity_code = 'credito-agricola'"_qs,
                          {institution.organizationId})->whole(0);
        });
        QCOMPARE(audited, 1);

        // Another institution sees only the built-in type and may use the same code.
        const Institution stranger = server.registerInstitution(u"Outra Instituição"_qs);
        QCOMPARE(codesOf(server.api("GET", u"/credit-types"_qs, stranger.accessToken)), QStringList{u"individual"_qs});
        // The type is now the one thing wrong with this body: "credito-agricola" exists, but in
        // the first institution. The refusal shows that a product's type is looked up within the
        // caller's institution.
        product["code"] = "AGRO-2";
        reply = server.api("POST", u"/products"_qs, stranger.accessToken, product, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), u"A categoria do produto não existe."_qs);
        QCOMPARE(server.api("POST", u"/credit-types"_qs, stranger.accessToken, type("credito-agricola", "Agrícola"),
                            ServerHarness::newUuid()).status, 201);
    }

    // Crosses 11 bodies with two backends, giving 22 rows. The backend column has to be filled by
    // hand here because the rows also carry a body and a message.
    void refusesTypes_data()
    {
        QTest::addColumn<ServerBackend>("backend");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("message");
        const QString codeRule =
            u"O código da categoria deve ter pelo menos dois caracteres: letras minúsculas, dígitos e hífens."_qs;
        const QString taken = u"Já existe uma categoria com este código."_qs;
        // Two rules are covered: a code must be free, the built-in one included, and must have the
        // right form. The last row has a good code and a name of blanks, which counts as no name.
        const struct
        {
            const char *name;
            Json body;
            QString message;
        } cases[] = {
            {"the built-in code", type("individual", "Individual"), taken},
            {"a code taken before", type("micro-negocio", "Outro nome"), taken},
            {"one character", type("a", "A"), codeRule},
            {"capitals", type("Credito", "Crédito"), codeRule},
            {"a blank", type("credito agricola", "Crédito agrícola"), codeRule},
            {"accents", type("crédito", "Crédito"), codeRule},
            {"leading hyphen", type("-rapido", "Rápido"), codeRule},
            {"double hyphen", type("micro--negocio", "Micro"), codeRule},
            {"a number", type(42, "Quarenta e dois"), codeRule},
            {"no code", Json::parse(R"({"name": "Sem código"})"), codeRule},
            {"no name", type("sem-nome", "  "), u"Indique o nome da categoria."_qs},
        };
        for (const auto &[backend, label] : {std::pair{ServerBackend::Sqlite, "sqlite"},
                                             std::pair{ServerBackend::Postgres, "postgresql"}}) {
            for (const auto &item : cases)
                QTest::addRow("%s: %s", label, item.name) << backend << item.body << item.message;
        }
    }
    void refusesTypes()
    {
        QFETCH(Json, body);
        QFETCH(QString, message);
        FETCH_SERVER(m_servers, server);
        const QString token = server.signInAs(u"manager"_qs);
        // Makes sure "micro-negocio" exists before the row's own request. The first row on a
        // server gets 201 and later rows find the code taken, so both answers are accepted and the
        // rows can run alone or in any order.
        const JsonReply seeded = server.api("POST", u"/credit-types"_qs, token, type("micro-negocio", "Micro negócio"),
                                            ServerHarness::newUuid());
        QVERIFY(seeded.status == 201 || seeded.message() == u"Já existe uma categoria com este código."_qs);
        // The whole reply is kept, total included, so a stored type or a changed record would show
        // in the comparison at the end.
        const Json before = server.api("GET", u"/credit-types"_qs, token).body;

        // A new key makes the server judge this body afresh; a reused one could bring back an
        // earlier outcome.
        const JsonReply reply = server.api("POST", u"/credit-types"_qs, token, body, ServerHarness::newUuid());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.message(), message);
        QCOMPARE(server.api("GET", u"/credit-types"_qs, token).body, before);
    }
};

// QCoreApplication is enough here, as the test opens no window. The .moc file has to be included
// below because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(CreditTypesTest)
#include "credit_types_test.moc"
