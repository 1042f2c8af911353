/*
 * Checks how RecordLookup builds the path of a paged search and what it makes of the answer. Each
 * test scripts a repository with one answer or failure, awaits a single find and then looks at the
 * outcome or at the path that was read. The outcome carries either the records or an error text
 * with its API status, so failures are compared as values and not caught. The paths are compared
 * as whole strings, which makes the order of the query parameters part of what is checked.
 */
#include "core/api/repository.h"
#include "core/application/record_lookup.h"
#include "core/domain/errors.h"
#include "support/await.h"

#include <QTest>

using testing_support::await;

namespace {

// Answers every read with one scripted value (or failure) and records the paths.
class OneAnswerRepository final : public Repository
{
public:
    // An empty list counts as a valid answer, so the path tests can leave it unset and still get
    // an ok outcome.
    Json answer = Json::array();
    // When set, it takes precedence over the answer.
    std::optional<ApiFailure> failure;
    QStringList reads;

    QCoro::Task<Json> get(QString path) override
    {
        // Recorded before the failure check, so a read that fails is listed too.
        reads << path;
        if (failure)
            throw *failure;
        const Json copy = answer;
        co_return copy;
    }
    // The lookup tests need reads alone; the remaining operations return empty results to satisfy
    // the interface.
    QCoro::Task<Json> write(QString, QString, Json) override { co_return Json::object(); }
    QCoro::Task<QByteArray> bytes(QString) override { co_return QByteArray(); }
    QCoro::Task<QList<PendingWrite>> pending() override { co_return QList<PendingWrite>{}; }
    QCoro::Task<Json> retry(PendingWrite) override { co_return Json::object(); }
    QCoro::Task<QString> cancel(PendingWrite) override { co_return QString(); }
    // Cache-only reads would land in the same list of paths, so an extra one would show up in the
    // comparison.
    Repository &cacheOnly() override { return *this; }
};

} // namespace

class RecordLookupTest : public QObject
{
    Q_OBJECT

private slots:
    void readsOnePage_data();
    void readsOnePage();
    void givesCopiesOfTheRecords();
    void refusesAnswersThatAreNoRecordList_data();
    void refusesAnswersThatAreNoRecordList();
    void readFailurePasses();
};

void RecordLookupTest::readsOnePage_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("path");
    // The outer blanks go and the inner one becomes a plus: "  Ana Maria " is sent as Ana+Maria.
    // The page size of 50 comes from the lookup, as the row gives just the offset.
    QTest::newRow("trimmed, inner blank as +") << "clients" << 50 << "  Ana Maria "
                                               << "/clients?limit=50&offset=50&q=Ana+Maria&sort=name&direction=asc";
    QTest::newRow("empty search") << "loans" << 0 << "" << "/loans?limit=50&offset=0&q=&sort=name&direction=asc";
    // Letters outside ASCII are encoded byte by byte in UTF-8, so ã becomes %C3%A3. A typed plus
    // must become %2B, since a bare plus already stands for a blank.
    QTest::newRow("reserved characters encoded") << "businesses" << 0 << "João & Filhos=1+2"
                                                 << "/businesses?limit=50&offset=0&q=Jo%C3%A3o+%26+Filhos%3D1%2B2&sort=name&direction=asc";
    // This resource has no paging: the offset of 100 and the search text leave no trace in the
    // path.
    QTest::newRow("payment accounts read whole") << "payment-accounts" << 100 << "caixa" << "/payment-accounts";
}

void RecordLookupTest::readsOnePage()
{
    QFETCH(QString, resource);
    QFETCH(int, offset);
    QFETCH(QString, query);
    QFETCH(QString, path);
    OneAnswerRepository repository;
    RecordLookup lookup(repository);
    // The arguments run resource, direction, offset, search text, sort field; direction and sort
    // field are both strings, so a swap would compile and show up in the path alone.
    QVERIFY(await(lookup.find(resource, QStringLiteral("asc"), offset, query, QStringLiteral("name"))).ok());
    QCOMPARE(repository.reads, QStringList{path});
}

void RecordLookupTest::givesCopiesOfTheRecords()
{
    OneAnswerRepository repository;
    repository.answer = Json::parse(R"([{"id":"a","name":"Ana"},{"id":"b","name":"Bela"}])");
    RecordLookup lookup(repository);
    const auto outcome = await(lookup.find(QStringLiteral("clients"), QStringLiteral("desc"), 0, QString(),
                                           QStringLiteral("created_at")));
    QVERIFY(outcome.ok());
    QCOMPARE(outcome.value->size(), size_t(2));
    QCOMPARE(outcome.value->at(1), Json::parse(R"({"id":"b","name":"Bela"})"));
}

void RecordLookupTest::refusesAnswersThatAreNoRecordList_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("an object") << R"({"id":"a"})";
    // The first element is a proper record, so checking just the start of the list would let this
    // answer through.
    QTest::newRow("a list with a text") << R"([{"id":"a"},"b"])";
}

void RecordLookupTest::refusesAnswersThatAreNoRecordList()
{
    QFETCH(QString, answer);
    OneAnswerRepository repository;
    repository.answer = Json::parse(answer.toStdString());
    RecordLookup lookup(repository);
    const auto outcome = await(lookup.find(QStringLiteral("clients"), QStringLiteral("asc"), 0, QString(), QString()));
    QCOMPARE(outcome.errorText(), QStringLiteral("A lista recebida do servidor não é válida."));
}

void RecordLookupTest::readFailurePasses()
{
    OneAnswerRepository repository;
    repository.failure = ApiFailure(QStringLiteral("Não possui permissão para realizar esta operação."), 403);
    RecordLookup lookup(repository);
    // The failure is thrown inside the repository's coroutine and has to arrive as an outcome with
    // status and sentence unchanged.
    const auto outcome = await(lookup.find(QStringLiteral("users"), QStringLiteral("asc"), 0, QString(), QString()));
    QCOMPARE(outcome.apiStatus(), 403);
    QCOMPARE(outcome.errorText(), QStringLiteral("Não possui permissão para realizar esta operação."));
}

QTEST_GUILESS_MAIN(RecordLookupTest)
#include "record_lookup_test.moc"
