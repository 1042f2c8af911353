/*
 * Checks that a profile update becomes a single repository write and that a refusal comes back as
 * an outcome. AccountCommands gets either the recording fake below or a GuestRepository, and await
 * runs the returned task to its result.
 */
#include "core/api/guest_repository.h"
#include "features/auth/application/account_commands.h"
#include "support/await.h"

#include <QTest>

using testing_support::await;

namespace {

// Records the writes it is asked for and answers with the body.
class RecordingRepository final : public Repository
{
public:
    QCoro::Task<Json> get(QString) override { co_return Json(); }
    // Returns the body unchanged, so a test can recognise its own input in the outcome. The call
    // is stored before the task completes.
    QCoro::Task<Json> write(QString method, QString path, Json body) override
    {
        writes.append({method, path, body});
        co_return body;
    }
    QCoro::Task<QByteArray> bytes(QString) override { co_return QByteArray(); }
    QCoro::Task<QList<PendingWrite>> pending() override { co_return QList<PendingWrite>(); }
    QCoro::Task<Json> retry(PendingWrite) override { co_return Json(); }
    QCoro::Task<QString> cancel(PendingWrite) override { co_return QString(); }
    Repository &cacheOnly() override { return *this; }

    struct Write
    {
        QString method;
        QString path;
        Json body;
    };
    QList<Write> writes;
};

} // namespace

class AccountCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void updatesTheOwnProfile();
    void guestCannotUpdate();
};

void AccountCommandsTest::updatesTheOwnProfile()
{
    RecordingRepository repository;
    AccountCommands commands(repository);
    const Json changes{{"name", "Ana Maria"}, {"phone", "+258 84 123 4567"}};
    const auto outcome = await(commands.updateProfile(changes));
    QVERIFY(outcome.ok());
    // Exactly one write, checked before first() is used on the list.
    QCOMPARE(repository.writes.size(), 1);
    QCOMPARE(repository.writes.first().method, QStringLiteral("PATCH"));
    QCOMPARE(repository.writes.first().path, QStringLiteral("/me"));
    QCOMPARE(repository.writes.first().body, changes);
    // The fake echoes the body, so this shows that the repository's answer reaches the caller.
    QCOMPARE(*outcome.value, changes);
}

void AccountCommandsTest::guestCannotUpdate()
{
    GuestRepository guest;
    AccountCommands commands(guest);
    const auto outcome = await(commands.updateProfile(Json{{"name", "X"}}));
    // The guest's refusal arrives as a status in the outcome, not as an exception from await.
    QCOMPARE(outcome.apiStatus(), 403);
}

QTEST_GUILESS_MAIN(AccountCommandsTest)
#include "account_commands_test.moc"
