/*
 * Checks the settings controller against real backend servers, which the data rows supply and
 * FETCH_SERVER picks for each run. A test registers a fresh institution, loads and edits through
 * one client, saves, then opens further clients on the same institution to read back what the
 * server holds. The first test covers the round trip of a map that needs more than one page, the
 * second a batch write that the server is told to fail. Because the institution is new, its row
 * count starts at zero.
 */
#include "../settings_images.h"
#include "features/settings/settings_member_client.h"

#include "core/domain/errors.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/settings_schema.h"
#include "support/await.h"
#include "support/server_pool.h"

#include <QTest>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

using MemberClient = SettingsMemberClient;

Json row(const std::string &key, const Json &value)
{
    return Json::object({{"key", key}, {"value", value}});
}

// Counts the stored rows past the controller, page by page, so that a test can tell what was
// committed. 130 rows are read as 100 and 30; a total of exactly 100 takes a second request that
// brings an empty page.
int rowCount(ServerHarness &server, const QString &token)
{
    int rows = 0;
    for (int offset = 0;; offset += 100) {
        const JsonReply page = server.api(
            "GET", QStringLiteral("/organization-settings?limit=100&offset=%1").arg(offset), token);
        // -1 cannot be a real count, so a refused request fails both the "> 100" and the "== 0"
        // check of the callers.
        if (page.status != 200)
            return -1;
        rows += int(page.body["data"].size());
        if (page.body["data"].size() < 100)
            return rows;
    }
}

} // namespace

class SettingsControllerServerTest : public QObject
{
    Q_OBJECT

private slots:
    void savedMapsComeBackWhole_data() { addServerBackendRows(); }
    void savedMapsComeBackWhole()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        QVERIFY(!institution.accessToken.isEmpty());

        // Every schema key stored as a row, so that the map spans two pages.
        Json rows = Json::array();
        const Json defaults = defaultSettings();
        for (const SettingField *field : settingFields())
            rows.push_back(row(field->key.toStdString(), defaults.at(field->key.toStdString())));
        // Appended after the schema rows; the first load must come back with this trade name and
        // not with the default.
        rows.push_back(row("tradeName", "Caixa Norte"));
        const JsonReply seeded = server.api("POST", QStringLiteral("/organization-settings/batch"), institution.accessToken,
                                            Json::object({{"settings", rows}, {"reason", "Carga inicial"}}),
                                            ServerHarness::newUuid());
        // Either success status will do; on failure the raw reply is printed.
        QVERIFY2(seeded.status == 200 || seeded.status == 201, seeded.raw);
        // A precondition of the test: with 100 rows or fewer the load would not have to join two
        // pages.
        QVERIFY(rowCount(server, institution.accessToken) > 100);

        MemberClient first(server, institution);
        QVERIFY(await(first.controller.load()).ok());
        QVERIFY2(!first.controller.message(), qPrintable(first.controller.message().value_or(QString())));
        QCOMPARE(first.controller.saved().at("tradeName"), Json("Caixa Norte"));

        first.controller.set(QStringLiteral("primaryColor"), Json("#0B6E4F"));
        first.controller.set(QStringLiteral("institutionBio"), Json("Crédito para quem produz, em Nampula."));
        first.controller.set(QStringLiteral("maximumCredit"), Json(750000));
        // Images are edited in place in the draft, one slot at a time, so the other slots stay as
        // they were loaded.
        first.controller.editableDraft()["assets"]["logo"] =
            Json::object({{"name", "logo.png"}, {"data", settings_images::pngData(16, 16).toStdString()}});
        first.controller.editableDraft()["branches"].push_back(Json::object(
            {{"code", "NPL"}, {"name", "Nampula"}, {"address", "Av. Eduardo Mondlane"}, {"phone", "+258 26 000 000"},
             {"manager", "Rui"}, {"status", "Activa"}}));
        const Outcome<bool> saved = await(first.controller.save());
        // ok() only says that the task ended without an error; the boolean says whether the
        // settings were stored. A refusal leaves its reason in message().
        QVERIFY2(saved.ok() && *saved.value, qPrintable(first.controller.message().value_or(saved.errorText())));

        MemberClient second(server, institution);
        QVERIFY(await(second.controller.load()).ok());
        QVERIFY(!second.controller.message());
        // Comparing the serialised text is stricter than comparing values: the order of keys and
        // the form of numbers must match too.
        QCOMPARE(second.controller.saved().dump(), first.controller.saved().dump());
        QCOMPARE(second.controller.saved().at("maximumCredit"), Json(750000));

        // A removed picture stays removed.
        second.controller.editableDraft()["assets"].erase("logo");
        QVERIFY(*await(second.controller.save()).value);
        MemberClient third(server, institution);
        QVERIFY(await(third.controller.load()).ok());
        // Removing the only picture leaves an empty map under "assets", not a missing key.
        QCOMPARE(third.controller.saved().at("assets"), Json::object());
        QCOMPARE(third.controller.saved().dump(), second.controller.saved().dump());
    }

    void aFailedBatchLeavesSavedAndDraftUntouched_data() { addServerBackendRows(); }
    void aFailedBatchLeavesSavedAndDraftUntouched()
    {
        FETCH_SERVER(m_servers, server);
        const Institution institution = server.registerInstitution();
        MemberClient client(server, institution);
        QVERIFY(await(client.controller.load()).ok());
        // A copy, because the test compares it with the controller's map after the save.
        const Json savedBefore = client.controller.saved();
        client.controller.set(QStringLiteral("theme"), Json("Escuro"));
        // The draft now holds a plain change and a picture, so both kinds must survive the failed
        // save.
        client.controller.editableDraft()["assets"]["stamp"] =
            Json::object({{"name", "carimbo.png"}, {"data", settings_images::pngData(8, 8).toStdString()}});
        const Json draft = client.controller.draft();

        Json fault = Json::object();
        fault["kind"] = "fail_before_commit";
        fault["method"] = "POST";
        fault["path"] = "/v1/organization-settings/batch";
        // The client's stack resends a write whose outcome is open: every
        // attempt of this save fails.
        fault["count"] = 50;
        // Programmed after the load and limited to POST on the batch path, so only the save is hit
        // and rowCount can still read.
        QCOMPARE(server.programFault(fault).status, 200);
        const Outcome<bool> saved = await(client.controller.save());
        // A failed save is not an error of the task: it ends normally with false, and the text for
        // the user is in message().
        QVERIFY(saved.ok());
        QVERIFY(!*saved.value);
        QVERIFY(client.controller.message());
        QVERIFY(client.controller.message()->startsWith(QStringLiteral("Não foi possível guardar")));
        QCOMPARE(client.controller.saved().dump(), savedBefore.dump());
        QCOMPARE(client.controller.draft().dump(), draft.dump());
        // Zero rows shows that no part of the draft was committed on the server.
        QCOMPARE(rowCount(server, institution.accessToken), 0);

        // The same draft saves once the server takes it.
        QCOMPARE(server.clearFaults().status, 200);
        const Outcome<bool> again = await(client.controller.save());
        QVERIFY2(again.ok() && *again.value, qPrintable(client.controller.message().value_or(again.errorText())));
        MemberClient reader(server, institution);
        QVERIFY(await(reader.controller.load()).ok());
        // The draft was copied before the failure, so this also shows that the retry sent
        // everything.
        QCOMPARE(reader.controller.saved().dump(), draft.dump());
    }

private:
    // Shared by the tests of this class. The registration limit is raised because each run
    // registers an institution of its own.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
};

QTEST_GUILESS_MAIN(SettingsControllerServerTest)
#include "settings_controller_server_test.moc"
