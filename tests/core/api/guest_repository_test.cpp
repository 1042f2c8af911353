/*
 * Checks that GuestRepository serves fixed demo data for reads and turns down changes without
 * taking part in the shared call counts. Reads are matched by path and return empty or zero
 * content, apart from the guest profile. Writes, document downloads, retries and cancellations end
 * in one common refusal. Each test builds its own repository, while the activity counter is shared
 * by the whole process.
 */
#include "core/api/api_activity.h"
#include "core/api/guest_repository.h"
#include "support/await.h"

#include <QTest>

using testing_support::await;

class GuestRepositoryTest : public QObject
{
    Q_OBJECT

private slots:
    void answersReadsLocally_data();
    void answersReadsLocally();
    void profileIsAFreshCopy();
    void refusesEveryChange();
    void hasNothingPendingAndCountsNothing();
};

void GuestRepositoryTest::answersReadsLocally_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("answer");
    QTest::newRow("profile") << "/me"
                             << R"({"id":"guest","name":"Visitante","email":"visitante@orbalend.local","role":"operator","active":true,"guest":true})";
    const QString dashboard = QStringLiteral(
        R"({"clients":0,"pending_requests":0,"outstanding_cents":0,"overdue_cents":0,"disbursed_this_month_cents":0,"collected_this_month_cents":0,"currencies":[],"demo":true})");
    QTest::newRow("dashboard") << "/dashboard" << dashboard;
    // Gives the same answer as the plain path, so the query must not take part in the match.
    QTest::newRow("dashboard with a query") << "/dashboard?from=2026-01-01" << dashboard;
    QTest::newRow("notifications") << "/notifications?limit=3" << "[]";
    QTest::newRow("search") << "/search?q=ana" << "[]";
    // A path with no answer of its own falls back to an empty list.
    QTest::newRow("any collection") << "/loans" << "[]";
}

void GuestRepositoryTest::answersReadsLocally()
{
    QFETCH(QString, path);
    QFETCH(QString, answer);
    GuestRepository guest;
    const auto outcome = await(guest.get(path));
    QVERIFY(outcome.ok());
    // Both sides are compared as parsed JSON, so spacing in the expected text does not matter.
    QCOMPARE(*outcome.value, Json::parse(answer.toStdString()));
    // Its cache-only form is itself: the same answers at once.
    QCOMPARE(*await(guest.cacheOnly().get(path)).value, *outcome.value);
}

void GuestRepositoryTest::profileIsAFreshCopy()
{
    GuestRepository guest;
    Json profile = *await(guest.get(QStringLiteral("/me"))).value;
    // Changes the caller's value; the second read must still say "Visitante", which shows that
    // answers share no state.
    profile["name"] = "Alterado";
    QCOMPARE(await(guest.get(QStringLiteral("/me"))).value->at("name"), Json("Visitante"));
}

void GuestRepositoryTest::refusesEveryChange()
{
    GuestRepository guest;
    const QString refusal = QStringLiteral("O modo visitante é somente leitura. Entre para realizar operações.");
    const auto write = await(guest.write(QStringLiteral("POST"), QStringLiteral("/payments"), Json::object()));
    const auto bytes = await(guest.bytes(QStringLiteral("/loans/x/documents/contract")));
    const auto retry = await(guest.retry(PendingWrite{}));
    const auto cancel = await(guest.cancel(PendingWrite{}));
    // Reduces the four outcomes to pairs of text and status, so one loop can check them whatever
    // value type each carries.
    for (const auto &[text, status] : {std::pair(write.errorText(), write.apiStatus()),
                                       std::pair(bytes.errorText(), bytes.apiStatus()),
                                       std::pair(retry.errorText(), retry.apiStatus()),
                                       std::pair(cancel.errorText(), cancel.apiStatus())}) {
        QCOMPARE(text, refusal);
        QCOMPARE(status, 403);
    }
}

void GuestRepositoryTest::hasNothingPendingAndCountsNothing()
{
    GuestRepository guest;
    int notified = 0;
    // The counter outlives this test and the lambda refers to a local, so the listener is taken
    // off again before the function ends.
    const auto listener = apiActivity().addListener([&notified] { ++notified; });
    QVERIFY(await(guest.pending()).value->isEmpty());
    await(guest.get(QStringLiteral("/clients")));
    await(guest.write(QStringLiteral("POST"), QStringLiteral("/clients"), Json::object()));
    apiActivity().removeListener(listener);
    // Neither the read nor the refused write started an action, as either would have notified at
    // its start and its end.
    QCOMPARE(notified, 0);
}

QTEST_GUILESS_MAIN(GuestRepositoryTest)
#include "guest_repository_test.moc"
