/*
 * Checks CreditProductCommands through a scripted repository: what each command reads or writes,
 * and how it turns the answer into a value or an error. Refreshing and listing for simulation both
 * work from the same product list path, while saving, switching active state and creating a type
 * are judged by the recorded write. Most tests start from storedProduct, whose id and version tell
 * local data apart from what the server answers.
 */
#include "features/credit/application/credit_product_commands.h"
#include "support/scripted_repository.h"
#include "support/await.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using testing_support::await;

namespace {

// The query string is part of the scripted path, so a change of limit or offset in the command
// must be repeated here.
const QString kProducts = u"/products?limit=100&offset=0"_s;
const QString kId = u"6f1c1d9e-2b1a-4c55-9d1e-0a1b2c3d4e5f"_s;

// The id must equal kId, which the expected paths use. Version 3 is older than the 4 the tests
// answer with, and "note" is a key no scripted answer contains, so it shows whether local data
// survives.
CreditProduct storedProduct()
{
    return CreditProduct(Json::parse(R"({"id": "6f1c1d9e-2b1a-4c55-9d1e-0a1b2c3d4e5f", "name": "Mensal",
                                         "annual_rate_bps": 2400, "version": 3, "status": "active",
                                         "note": "kept"})"));
}

// Lists keys in iteration order, so comparing two results checks the order of the keys as well as
// their presence.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

} // namespace

class CreditProductCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void refreshMergesTheServersRecord()
    {
        ScriptedRepository repository;
        // The first record is a decoy: picking by position would give version 9, picking by id
        // gives 4.
        repository.answer(kProducts, Json::parse(R"([{"id": "11111111-1111-1111-1111-111111111111", "version": 9},
            {"id": "6f1c1d9e-2b1a-4c55-9d1e-0a1b2c3d4e5f", "version": 4, "name": "Mensal Plus"}])"));
        CreditProductCommands commands(repository);
        const auto outcome = await(commands.refresh(storedProduct()));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        const CreditProduct &product = *outcome.value;
        QCOMPARE(product.version(), 4);
        QCOMPARE(product.name(), u"Mensal Plus"_s);
        // The server's record is laid over the stored one, so a key it does not send is kept.
        QCOMPARE(product.data()["note"], Json("kept"));
        QCOMPARE(repository.reads(), QStringList{kProducts});
    }

    void refreshOfAVanishedProduct()
    {
        ScriptedRepository repository;
        repository.answer(kProducts, Json::parse(R"([{"id": "11111111-1111-1111-1111-111111111111"}])"));
        CreditProductCommands commands(repository);
        const auto outcome = await(commands.refresh(storedProduct()));
        QCOMPARE(outcome.errorText(), u"Produto de crédito não encontrado."_s);
        // The list read itself succeeded; the 404 comes from the command finding no record with
        // the product's id.
        QCOMPARE(outcome.apiStatus(), 404);
    }

    // Qt Test pairs this with the test of the same name without _data and runs that test once per
    // row.
    void setActiveSendsThePayloadWithVersionAndStatus_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("status");
        QTest::newRow("activate") << true << u"active"_s;
        QTest::newRow("deactivate") << false << u"inactive"_s;
    }
    void setActiveSendsThePayloadWithVersionAndStatus()
    {
        QFETCH(bool, active);
        QFETCH(QString, status);
        ScriptedRepository repository;
        repository.answerWrite(u"PATCH"_s, u"/products/"_s + kId, Json{{"version", 4}});
        CreditProductCommands commands(repository);
        const auto outcome = await(commands.setActive(storedProduct(), active));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        // The caller gets the server's answer as it came, not a product merged with it.
        QCOMPARE(*outcome.value, (Json{{"version", 4}}));
        QCOMPARE(repository.writes().size(), 1);
        const ScriptedRepository::Write write = repository.writes().first();
        QCOMPARE(write.method, u"PATCH"_s);
        QCOMPARE(write.path, u"/products/"_s + kId);
        // The three keys are appended after the payload's own, in this order. The payload must not
        // already hold any of them, or the expected list would contain a key twice.
        QStringList expectedKeys = keysOf(storedProduct().payload());
        expectedKeys << u"version"_s << u"status"_s << u"active"_s;
        QCOMPARE(keysOf(write.body), expectedKeys);
        // The version sent is the stored 3; the 4 appears only in the answer.
        QCOMPARE(write.body["version"], Json(3));
        QCOMPARE(write.body["status"], Json(status.toStdString()));
        QCOMPARE(write.body["active"], Json(active));
        // The stored annual_rate_bps goes out under the camel-case name annualRateBps.
        QCOMPARE(write.body["annualRateBps"], Json(2400));
    }

    // The optional product decides the request: none gives a POST to the collection, a stored one
    // gives a PATCH to its own path. The body is passed on untouched in both cases, so save adds
    // no version or status as setActive does.
    void saveCreatesOrUpdates()
    {
        ScriptedRepository repository;
        CreditProductCommands commands(repository);
        const Json body = Json::parse(R"({"name": "Novo", "annualRateBps": 100})");
        QVERIFY(await(commands.save(std::nullopt, body)).ok());
        QVERIFY(await(commands.save(storedProduct(), body)).ok());
        const QList<ScriptedRepository::Write> writes = repository.writes();
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes[0].method, u"POST"_s);
        QCOMPARE(writes[0].path, u"/products"_s);
        QCOMPARE(writes[0].body, body);
        QCOMPARE(writes[1].method, u"PATCH"_s);
        QCOMPARE(writes[1].path, u"/products/"_s + kId);
        QCOMPARE(writes[1].body, body);
    }

    void aMalformedIdNeverBecomesAPath_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("no id") << QString();
        QTest::newRow("a path in the id") << u"../users"_s;
        // The id is otherwise valid, so this row shows that it is refused rather than trimmed.
        QTest::newRow("a UUID with a blank") << u" 6f1c1d9e-2b1a-4c55-9d1e-0a1b2c3d4e5f"_s;
    }
    void aMalformedIdNeverBecomesAPath()
    {
        QFETCH(QString, id);
        ScriptedRepository repository;
        CreditProductCommands commands(repository);
        CreditProduct product = storedProduct();
        product.data()["id"] = id.toStdString();
        const auto activation = await(commands.setActive(product, true));
        QCOMPARE(activation.errorText(), u"Produto de crédito não encontrado."_s);
        // The same message as for a vanished product, but with status 0 instead of 404, as the id
        // is refused before any request is made.
        QCOMPARE(activation.apiStatus(), 0);
        QVERIFY(!await(commands.save(product, Json::object())).ok());
        // Covers both calls above: neither setActive nor save may write anything.
        QVERIFY(repository.writes().isEmpty());
    }

    void createTypeSendsThreeKeysAndReadsTheAnswer()
    {
        ScriptedRepository repository;
        repository.answerWrite(u"POST"_s, u"/credit-types"_s,
                               Json::parse(R"({"id": "x", "code": "agricola", "name": "Agrícola", "active": true})"));
        CreditProductCommands commands(repository);
        const auto outcome = await(commands.createType(u"agricola"_s, u"Agrícola"_s, u"Campanhas"_s));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        // The result is built from the server's answer, including "active", which the request
        // never sent.
        QCOMPARE(*outcome.value, (CreditType{u"agricola"_s, u"Agrícola"_s, true}));
        const ScriptedRepository::Write write = repository.writes().first();
        // Comparing the dumped text fixes the key order too: sorted keys would put description
        // before name.
        QCOMPARE(write.body.dump(), std::string(R"({"code":"agricola","name":"Agrícola","description":"Campanhas"})"));
    }

    void createTypeRefusesAnAnswerThatIsNoObject()
    {
        ScriptedRepository repository;
        // The write succeeds, but an array cannot be read as a type, so the outcome must carry an
        // error.
        repository.answerWrite(u"POST"_s, u"/credit-types"_s, Json::array());
        CreditProductCommands commands(repository);
        QCOMPARE(await(commands.createType(u"a"_s, u"A"_s, QString())).errorText(),
                 u"FormatException: Resposta inesperada do servidor."_s);
    }

    void activeForSimulationKeepsActiveProductsInOrder()
    {
        ScriptedRepository repository;
        // A has neither field and D is a draft, yet both are kept; B drops out through active
        // false and C through status "inactive". A missing field therefore counts as active.
        repository.answer(kProducts, Json::parse(R"([{"name": "A"}, {"name": "B", "active": false},
            {"name": "C", "status": "inactive"}, {"name": "D", "status": "draft"}])"));
        CreditProductCommands commands(repository);
        const auto outcome = await(commands.activeForSimulation());
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QStringList names;
        for (const SimulationProduct &product : *outcome.value)
            names << product.name;
        QCOMPARE(names, (QStringList{u"A"_s, u"D"_s}));
    }

    void activeForSimulationRefusesItemsThatAreNoObjects()
    {
        ScriptedRepository repository;
        // One item that is no object fails the whole list; the valid A is not returned on its own.
        repository.answer(kProducts, Json::parse(R"([{"name": "A"}, "B"])"));
        CreditProductCommands commands(repository);
        QVERIFY(!await(commands.activeForSimulation()).ok());
    }
};

// No test needs a GUI. The moc include below supplies the meta-object code for the class defined
// in this source file.
QTEST_GUILESS_MAIN(CreditProductCommandsTest)
#include "credit_product_commands_test.moc"
