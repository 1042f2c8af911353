/*
 * Runs the picker dialog against a running server with a SQLite backend. An institution is
 * registered and its access token is used to post enough businesses for one full page and a short
 * second one. The same token then serves the picker's own chain of session, transport and
 * repository. The test pages forward and back, waiting for each load to finish before it looks at
 * the rows.
 */
#include "core/api/access_token_source.h"
#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "core/storage/memory_key_value_store.h"
#include "core/widgets/picker.h"

#include "support/fixed_token_session.h"
#include "support/server_harness.h"

#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QUuid>
#include <QtTest>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Each number yields its own name, registration number and tax number: 7 gives "EMPRESA 007",
// "1002007" and "400100007". The padding keeps the lengths equal. The keys sent are in camel case,
// while the rows come back with "legal_name".
Json businessBody(int number)
{
    Json body = Json::object();
    body["legalName"] = QStringLiteral("EMPRESA %1").arg(number, 3, 10, QLatin1Char('0')).toStdString();
    body["tradingName"] = "Comercial";
    body["registrationNumber"] = QStringLiteral("1002%1").arg(number, 3, 10, QLatin1Char('0')).toStdString();
    body["taxNumber"] = QStringLiteral("4001%1").arg(number, 5, 10, QLatin1Char('0')).toStdString();
    body["phone"] = "84 123 4567";
    body["address"] = "Av. 24 de Julho, Maputo";
    body["activity"] = "Comércio";
    body["representative"] = "Ana Macuácua";
    return body;
}

} // namespace

// The picker against the real server: the page addresses it builds are
// answered, and a collection of more than one page is walked with
// "Seguinte" and "Anterior".
class PickerServerTest : public QObject
{
    Q_OBJECT

private slots:
    void pagesThroughARealCollection()
    {
        ServerHarness server(ServerBackend::Sqlite,
                             ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 1000})"), false});
        QVERIFY2(server.isReady(), qPrintable(server.failure()));
        const Institution institution = server.registerInstitution();
        QVERIFY(!institution.userId.isEmpty());
        // Three records more than a page leave a second page that is neither empty nor full.
        for (int number = 1; number <= Picker::pageSize + 3; ++number) {
            // Every post carries a fresh UUID, so no two creations share one.
            const JsonReply created = server.api("POST", QStringLiteral("/businesses"), institution.accessToken,
                                                 businessBody(number), ServerHarness::newUuid());
            QVERIFY2(created.status == 201 || created.status == 200, qPrintable(created.message()));
        }

        // The objects below refer to one another, the repository's lambda to the session too, so
        // the order of declaration matters: locals are destroyed in reverse, and what is used
        // outlives its user.
        FixedTokenSession session(institution.userId, institution.accessToken);
        MemoryKeyValueStore memory;
        DeviceOperationalStore store(memory);
        const FixedClock clock(QDateTime::currentDateTimeUtc());
        HttpTransport transport(server.baseUrl().toString(), session,
                                HttpTransportOptions{25s, {}, server.sslConfiguration()});
        ReliableRepository repository([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
                                      QStringLiteral("scope"), transport, store,
                                      [&session] { return session.currentUserId(); }, clock);

        QWidget window;
        // The picker is a local with a parent, so it has to be declared after the window. It is
        // then destroyed first and leaves the window's children; in the other order the window
        // would try to delete an object on the stack.
        Picker picker(repository, QStringLiteral("businesses"), QStringLiteral("Empresa"), &window);
        picker.show();
        auto *list = picker.findChild<QListWidget *>(QStringLiteral("pickerList"));
        auto *next = picker.findChild<QPushButton *>(QStringLiteral("pickerNext"));
        auto *previous = picker.findChild<QPushButton *>(QStringLiteral("pickerPrevious"));
        // The wait of 30 seconds is longer than the 25 seconds given to the transport.
        QTRY_VERIFY_WITH_TIMEOUT(!picker.isLoading(), 30000);
        QVERIFY2(!picker.error(), qPrintable(picker.error().value_or(QString())));
        QCOMPARE(list->count(), Picker::pageSize);
        QVERIFY(next->isEnabled());
        // A set drops repeated names, so the final size equals the number created only if the
        // pages neither overlap nor leave a gap.
        QSet<QString> seen;
        for (const Json &row : picker.rows())
            seen.insert(readText(row, "legal_name"));

        QTest::mouseClick(next, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!picker.isLoading(), 30000);
        QVERIFY2(!picker.error(), qPrintable(picker.error().value_or(QString())));
        QCOMPARE(list->count(), 3);
        // A page shorter than the page size is the last one, so there is nothing to go forward to.
        QVERIFY(!next->isEnabled());

        // The two pages together hold every record once.
        for (const Json &row : picker.rows())
            seen.insert(readText(row, "legal_name"));
        QCOMPARE(seen.size(), Picker::pageSize + 3);

        // Going back must bring the full first page again.
        QTest::mouseClick(previous, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!picker.isLoading(), 30000);
        QCOMPARE(list->count(), Picker::pageSize);
        transport.close();
    }
};

QTEST_MAIN(PickerServerTest)
#include "picker_server_test.moc"
