/*
 * Drives the settings controller through loading, editing, saving, importing and disposal with no
 * server and no running clock. A test scripts the answers of a repository, calls the controller,
 * then checks its saved and draft maps, its message, the recorded requests and the local
 * preferences. A load fills both maps, edits touch the draft, and a save makes the draft the saved
 * map once every batch has been accepted. The brand notifiers are shared by the process and not
 * reset here, so a test that reads them publishes first.
 */
#include "settings_images.h"

#include "app/brand/brand_notifiers.h"
#include "core/domain/clock.h"
#include "core/domain/errors.h"
#include "core/storage/memory_key_value_store.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_batches.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QSignalSpy>
#include <QTest>

using namespace testing_support;

namespace {

const QString firstPage = QStringLiteral("/organization-settings?limit=100&offset=0");
const QString batchPath = QStringLiteral("/organization-settings/batch");
// One text serves for every kind of load failure; the cause itself is not shown to the user.
const QString loadFailure = QStringLiteral(
    "Não foi possível ler as definições locais. Tente novamente; os dados guardados não foram substituídos.");

// Builds the exact path the controller asks for. The script matches on the whole text, so the
// limit and the order of the parameters count.
QString page(int offset)
{
    return QStringLiteral("/organization-settings?limit=100&offset=%1").arg(offset);
}

Json row(const std::string &key, const Json &value)
{
    return Json::object({{"key", key}, {"value", value}});
}

// Fails the n-th write (counted from 1) and passes every other one on.
class NthWriteFails final : public Repository
{
public:
    // The inner repository is held by reference and must outlive this object, so tests declare it
    // first.
    NthWriteFails(ScriptedRepository &inner, int failing) : m_inner(inner), m_failing(failing) {}

    QCoro::Task<Json> get(QString path) override { return m_inner.get(std::move(path)); }
    QCoro::Task<Json> write(QString method, QString path, Json body) override
    {
        ++m_count;
        // The failing write is not passed on, so the inner repository does not record it. The
        // count keeps rising over later saves, which is why a second save goes through.
        if (m_count == m_failing)
            return failed();
        return m_inner.write(std::move(method), std::move(path), std::move(body));
    }
    QCoro::Task<QByteArray> bytes(QString path) override { return m_inner.bytes(std::move(path)); }
    QCoro::Task<QList<PendingWrite>> pending() override { return m_inner.pending(); }
    QCoro::Task<Json> retry(PendingWrite write) override { return m_inner.retry(std::move(write)); }
    QCoro::Task<QString> cancel(PendingWrite write) override { return m_inner.cancel(std::move(write)); }
    // Hands out the inner repository itself, so writes made through this view would not be
    // counted.
    Repository &cacheOnly() override { return m_inner.cacheOnly(); }

private:
    static QCoro::Task<Json> failed()
    {
        throw ApiFailure(QStringLiteral("O servidor recusou o pedido."), 500);
        // Not reached, but it makes the function a coroutine. The exception is then kept in the
        // task and appears where the task is awaited, as a real network failure would; without
        // this line it would be thrown at the call.
        co_return Json();
    }

    ScriptedRepository &m_inner;
    int m_failing;
    int m_count = 0;
};

// Everything a controller needs, with an organisation name, a user scope for the preference keys
// and a fixed time. The controller refers to the other members, so it is declared last: it is
// built after them and destroyed before them.
struct Rig
{
    // A repository passed as "over" takes the place of the scripted member and stays owned by the
    // test. An empty organisation name leaves the built-in placeholders in the map.
    explicit Rig(Repository *over = nullptr, const QString &organization = QStringLiteral("Caixa Norte"))
        : store(preferences),
          clock(QDateTime(QDate(2027, 3, 15), QTime(9, 30, 12, 250), Qt::UTC)),
          controller(QStringLiteral("Ana Gestora"), organization, over ? *over : repository, QStringLiteral("org-1:user-1"),
                     store, clock)
    {
    }

    ScriptedRepository repository;
    MemoryKeyValueStore preferences;
    PreferencesSettingsStore store;
    FixedClock clock;
    InstitutionSettingsController controller;
};

// Reads the raw preferences, so it sees what was really stored. An empty result means that no
// record was written, which is different from an empty record.
std::optional<Json> cachedAppearance(const MemoryKeyValueStore &preferences)
{
    const auto found = preferences.entries().constFind(QStringLiteral("appearance.cache.v1"));
    if (found == preferences.entries().constEnd())
        return std::nullopt;
    return Json::parse(found->toStdString());
}

} // namespace

class SettingsControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheOrganisationInThePlaceholders()
    {
        Rig rig;
        InstitutionSettingsController &controller = rig.controller;
        // The controller counts as loading from its construction, before load() is called, so a
        // screen does not show the defaults as if they were the stored settings.
        QVERIFY(controller.loading());
        QCOMPARE(controller.category(), QStringLiteral("institution"));
        // The organisation name replaces the placeholder in three fields, and in both maps, so it
        // does not count as an edit.
        QCOMPARE(controller.saved().at("tradeName"), Json("Caixa Norte"));
        QCOMPARE(controller.saved().at("legalName"), Json("Caixa Norte"));
        QCOMPARE(controller.saved().at("accountHolder"), Json("Caixa Norte"));
        QCOMPARE(controller.draft().dump(), controller.saved().dump());
        QVERIFY(!controller.dirty());
    }

    void loadsEveryPageUntilAShortOne()
    {
        Rig rig;
        // 100 full rows of a key the defaults lack, then a short page that
        // holds the keys that matter: only reading every page finds them.
        Json full = Json::array();
        // Exactly as many rows as the page size, so the controller cannot take this page for the
        // last one.
        for (int index = 0; index < 100; ++index)
            full.push_back(row("zz.unknown." + std::to_string(index), index));
        // The first page is a bare list and the second a map with "data": the load accepts both
        // forms.
        rig.repository.answer(page(0), full);
        rig.repository.answer(page(100), Json::object({{"data", Json::array({row("asset.logo", Json::object({{"name", "l.png"}, {"data", "AAAA"}})),
                                                                              row("theme", "Escuro"),
                                                                              row("tradeName", "Minha instituição")})}}));
        QSignalSpy changed(&rig.controller, &InstitutionSettingsController::changed);
        QVERIFY(await(rig.controller.load()).ok());

        QCOMPARE(rig.repository.reads(), (QStringList{page(0), page(100)}));
        const Json &saved = rig.controller.saved();
        QCOMPARE(saved.at("theme"), Json("Escuro"));
        // A row named "asset.logo" ends up as the slot "logo" inside the "assets" map.
        QCOMPARE(saved.at("assets"), Json::object({{"logo", Json::object({{"name", "l.png"}, {"data", "AAAA"}})}}));
        // Rows with keys that the defaults lack are dropped, so the size of the map stays that of
        // the defaults.
        QVERIFY(!saved.contains("zz.unknown.0"));
        QCOMPARE(saved.at("tradeName"), Json("Caixa Norte"));   // the placeholder took the organisation's name
        QCOMPARE(saved.size(), defaultSettings().size());
        QCOMPARE(rig.controller.draft().dump(), saved.dump());
        QVERIFY(!rig.controller.loading());
        QVERIFY(!rig.controller.message());
        // Two pages were read, but listeners are told once, when the map is complete.
        QCOMPARE(changed.size(), 1);
        const std::optional<Json> cached = cachedAppearance(rig.preferences);
        QVERIFY(cached);
        QCOMPARE(cached->at("theme"), Json("Escuro"));
        QVERIFY(cached->contains("assets"));
        // Only the appearance keys go to the device cache; business values such as the credit
        // limit stay out.
        QVERIFY(!cached->contains("maximumCredit"));
    }

    void aPageOfExactlyOneHundredRowsAsksForTheNext()
    {
        Rig rig;
        Json full = Json::array();
        for (int index = 0; index < 100; ++index)
            full.push_back(row("x" + std::to_string(index), index));
        rig.repository.answer(page(0), full);
        // A full page does not tell whether more rows follow, so one more request is needed. The
        // empty answer ends the load and is not an error.
        rig.repository.answer(page(100), Json::array());
        QVERIFY(await(rig.controller.load()).ok());
        QCOMPARE(rig.repository.reads(), (QStringList{page(0), page(100)}));
        QVERIFY(!rig.controller.message());
    }

    void aServerRepeatingFullPagesStopsTheLoad()
    {
        Rig rig;
        Json full = Json::array();
        for (int index = 0; index < 100; ++index)
            full.push_back(row("theme", "Claro"));
        rig.repository.answer(page(0), full);   // the last answer repeats for every path asked once
        // Offsets 0 to 10000 make 101 prepared pages, one more than the controller may read, so
        // the stop comes from its own limit and not from a missing answer.
        for (int offset = 100; offset <= 10000; offset += 100)
            rig.repository.answer(page(offset), full);
        QVERIFY(await(rig.controller.load()).ok());
        QCOMPARE(rig.controller.message(), std::optional<QString>(loadFailure));
        // The reads stop after offset 9900. Without such a bound, a server that ignores the offset
        // would keep the load running for ever.
        QCOMPARE(rig.repository.reads().size(), 100);
        // Although "Claro" was read a hundred times, none of it is applied: a load counts as a
        // whole or not at all.
        QCOMPARE(rig.controller.saved().at("theme"), Json("Sistema"));
    }

    void loadFailures_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("unreachable");
        // Status 0 stands for no answer from the server at all.
        QTest::newRow("server unreachable") << Json() << true;
        QTest::newRow("an answer that is a map without data") << Json::object({{"rows", Json::array()}}) << false;
        // The first row is good, so this case also shows that rows read before the bad one are not
        // applied.
        QTest::newRow("a row that is not a map") << Json::array({row("theme", "Escuro"), Json("theme")}) << false;
        QTest::newRow("a number") << Json(12) << false;
    }
    void loadFailures()
    {
        QFETCH(Json, answer);
        QFETCH(bool, unreachable);
        Rig rig;
        if (unreachable)
            rig.repository.fail(firstPage, QStringLiteral("Sem ligação."), 0);
        else
            rig.repository.answer(firstPage, answer);
        // A copy: saved() gives the controller's own map, which a wrong load would change under a
        // reference.
        const Json before = rig.controller.saved();
        QSignalSpy changed(&rig.controller, &InstitutionSettingsController::changed);
        // The task ends normally even when the load fails; the failure is seen only in message().
        QVERIFY(await(rig.controller.load()).ok());
        QCOMPARE(rig.controller.message(), std::optional<QString>(loadFailure));
        QVERIFY(!rig.controller.loading());
        QCOMPARE(rig.controller.saved().dump(), before.dump());
        // Listeners are told about a failure too, or the screen would go on showing that it is
        // loading.
        QCOMPARE(changed.size(), 1);
        // Nothing is cached after a failed load, so the defaults cannot replace a look that was
        // cached earlier.
        QVERIFY(!cachedAppearance(rig.preferences));
    }

    void rememberedCategoryIsRestoredOnlyWhenWanted_data()
    {
        QTest::addColumn<Json>("remember");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("category");
        QTest::newRow("remembered") << Json(true) << QStringLiteral("finance") << QStringLiteral("finance");
        QTest::newRow("not remembered") << Json(false) << QStringLiteral("finance") << QStringLiteral("institution");
        // The setting must be a real boolean; the text "true" counts as not wanted.
        QTest::newRow("the text true is no boolean") << Json("true") << QStringLiteral("finance") << QStringLiteral("institution");
        // A stored name that matches no category falls back to the first one instead of opening an
        // empty screen.
        QTest::newRow("no such category") << Json(true) << QStringLiteral("nowhere") << QStringLiteral("institution");
    }
    void rememberedCategoryIsRestoredOnlyWhenWanted()
    {
        QFETCH(Json, remember);
        QFETCH(QString, stored);
        QFETCH(QString, category);
        Rig rig;
        // Stored before the load, which is when the category is restored. The key holds the scope
        // of the rig, "org-1:user-1", so each member has a choice of their own.
        rig.preferences.put(QStringLiteral("institution.demo.v1.org-1:user-1.category"), stored);
        rig.repository.answer(firstPage, Json::array({row("rememberCategory", remember)}));
        QVERIFY(await(rig.controller.load()).ok());
        QCOMPARE(rig.controller.category(), category);
    }

    void saveSendsOnlyTheChangedKeysAndKeepsTheResult()
    {
        Rig rig;
        rig.repository.answer(firstPage, Json::array({row("theme", "Claro")}));
        QVERIFY(await(rig.controller.load()).ok());
        rig.controller.set(QStringLiteral("primaryColor"), Json("#0B6E4F"));
        rig.controller.set(QStringLiteral("tradeName"), Json("Caixa Norte, SA"));
        // The colour was edited first but is listed second: the order is fixed and does not follow
        // the edits. The request body and the history below use the same order.
        QCOMPARE(rig.controller.changedKeys(), (QStringList{QStringLiteral("tradeName"), QStringLiteral("primaryColor")}));
        const int revision = rig.controller.revision();

        const Outcome<bool> saved = await(rig.controller.save());
        QVERIFY(saved.ok());
        QVERIFY(*saved.value);
        const QList<ScriptedRepository::Write> writes = rig.repository.writes();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).method, QStringLiteral("POST"));
        QCOMPARE(writes.at(0).path, batchPath);
        QCOMPARE(writes.at(0).body, Json::parse(R"({"settings":[{"key":"tradeName","value":"Caixa Norte, SA"},
                                                                {"key":"primaryColor","value":"#0B6E4F"}],
                                                    "reason":"Actualização de definições"})"));
        QCOMPARE(rig.controller.saved().at("primaryColor"), Json("#0B6E4F"));
        QVERIFY(!rig.controller.dirty());
        QVERIFY(!rig.controller.saving());
        // One save raises the revision once, however many keys it changed.
        QCOMPARE(rig.controller.revision(), revision + 1);
        // The cache follows a successful save, so the next start already shows the new colour.
        QCOMPARE(cachedAppearance(rig.preferences)->at("primaryColor"), Json("#0B6E4F"));

        const QList<Json> audit = rig.controller.audit();
        QCOMPARE(audit.size(), 1);
        // The id is the clock's time in microseconds since 1970: 09:30:12.250 UTC on that day is
        // 1805103012.250 seconds. The "at" text shows the same moment two hours ahead of UTC.
        // "before" comes from the saved map, so the trade name shows the organisation's name there
        // and not the placeholder.
        QCOMPARE(audit.at(0), Json::parse(R"({"id":"1805103012250000","actor":"Ana Gestora",
            "action":"Actualização de definições","module":"Definições institucionais","at":"2027-03-15T11:30:12.250",
            "changes":[{"field":"tradeName","before":"Caixa Norte","after":"Caixa Norte, SA"},
                       {"field":"primaryColor","before":"#007AFF","after":"#0B6E4F"}]})"));
    }

    void aSaveWithoutChangesSendsNothing()
    {
        Rig rig;
        rig.repository.answer(firstPage, Json::array());
        QVERIFY(await(rig.controller.load()).ok());
        const Outcome<bool> saved = await(rig.controller.save());
        QVERIFY(saved.ok());
        // False with no message means that there was nothing to do; a refused or failed save also
        // gives false, but with a message.
        QVERIFY(!*saved.value);
        QVERIFY(rig.repository.writes().isEmpty());
        QVERIFY(!rig.controller.message());
    }

    void refusedDraftsSendNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("an invalid field") << QStringLiteral("primaryColor") << Json("azul")
                                          << QStringLiteral("Existem campos inválidos. Reveja os campos assinalados.");
        // An empty list passes no single-field rule that could mark it, so the save relies on the
        // same check as the import.
        QTest::newRow("a list the import refuses") << QStringLiteral("branches") << Json::array()
                                                   << QStringLiteral("É necessária uma agência com código único.");
        QTest::newRow("an image that is no picture")
            << QStringLiteral("assets")
            << Json::object({{"logo", Json::object({{"name", "x.png"},
                                                    {"data", QByteArray("GIF89a").append(30, '\0').toBase64().toStdString()}})}})
            << QStringLiteral("Imagem PNG inválida no ficheiro.");
    }
    void refusedDraftsSendNothing()
    {
        QFETCH(QString, key);
        QFETCH(Json, value);
        QFETCH(QString, message);
        Rig rig;
        // No load is needed first: the draft is checked before the controller turns to the
        // repository.
        rig.controller.set(key, value);
        const Outcome<bool> saved = await(rig.controller.save());
        QVERIFY(saved.ok());
        QVERIFY(!*saved.value);
        QCOMPARE(rig.controller.message(), std::optional<QString>(message));
        QVERIFY(rig.repository.writes().isEmpty());
        // The refused value stays in the draft, so that the user can correct it.
        QVERIFY(rig.controller.dirty());
    }

    void anOversizedItemFailsBeforeAnythingIsSent()
    {
        Rig rig;
        // A valid PNG padded beyond the batch limit: every check but the size passes.
        QByteArray png = QByteArray::fromBase64(settings_images::pngData().toLatin1());
        // Bytes added after the end of the picture leave its header valid. Base64 then makes the
        // data a third longer, so the item is well over the limit.
        png.append(QByteArray(kSettingsBatchLimit, '\0'));
        Json assets = Json::object({{"logo", Json::object({{"name", "l.png"}, {"data", png.toBase64().toStdString()}})}});
        rig.controller.set(QStringLiteral("assets"), assets);
        QVERIFY(!*await(rig.controller.save()).value);
        QCOMPARE(rig.controller.message(),
                 std::optional<QString>(QStringLiteral("Não foi possível guardar: O logótipo, carimbo ou assinatura é "
                                                       "demasiado grande. Volte a seleccionar uma imagem menor.")));
        // All batches are built before the first is sent, so an oversized item cannot leave a
        // half-written save on the server.
        QVERIFY(rig.repository.writes().isEmpty());
        // The flag must fall on this path too, or no further save could be started from the
        // screen.
        QVERIFY(!rig.controller.saving());
    }

    void aFailedBatchLeavesSavedAndDraftUntouched()
    {
        ScriptedRepository inner;
        // The second write fails, after the server has already accepted the first batch. The three
        // objects refer to one another, so their order of declaration matters.
        NthWriteFails repository(inner, 2);
        Rig rig(&repository);
        inner.answer(firstPage, Json::array());
        QVERIFY(await(rig.controller.load()).ok());
        const Json saved = rig.controller.saved();
        // Two keys of 2 MB each cannot share a batch.
        rig.controller.set(QStringLiteral("institutionBio"), Json(std::string(2000000, 'b')));
        rig.controller.set(QStringLiteral("address"), Json(std::string(2000000, 'a')));
        const Json draft = rig.controller.draft();

        QVERIFY(!*await(rig.controller.save()).value);
        QCOMPARE(rig.controller.message(),
                 std::optional<QString>(QStringLiteral("Não foi possível guardar: O servidor recusou o pedido.")));
        QCOMPARE(rig.controller.saved().dump(), saved.dump());
        QCOMPARE(rig.controller.draft().dump(), draft.dump());
        // The history entry is made only after every batch has been accepted.
        QVERIFY(rig.controller.audit().isEmpty());
        QVERIFY(!rig.controller.saving());
        // Only the first batch reached the inner repository; the controller still keeps its old
        // saved map, so both keys remain changed.
        QCOMPARE(inner.writes().size(), 1);

        // The next save sends both keys again, also the one the server took.
        QVERIFY(*await(rig.controller.save()).value);
        // One write from the failed save and two from this one. Sending a key twice does no harm,
        // because a row simply takes the same value again.
        QCOMPARE(inner.writes().size(), 3);
        QCOMPARE(inner.writes().at(1).body.at("settings").at(0).at("key"), inner.writes().at(0).body.at("settings").at(0).at("key"));
        QCOMPARE(rig.controller.saved().dump(), draft.dump());
    }

    void imagesChangedGoOneBatchEach()
    {
        Rig rig;
        rig.repository.answer(firstPage, Json::array({row("asset.stamp", Json::object({{"name", "c.png"}, {"data", settings_images::pngData().toStdString()}}))}));
        QVERIFY(await(rig.controller.load()).ok());
        // A reference into the draft: changes made through it take effect at once but tell nobody.
        Json &assets = rig.controller.editableDraft()["assets"];
        assets.erase("stamp");
        assets["logo"] = Json::object({{"name", "l.png"}, {"data", settings_images::pngData(8, 8).toStdString()}});
        assets["favicon"] = Json::object({{"name", "f.png"}, {"data", settings_images::pngData(2, 2).toStdString()}});
        // Needed after edits through editableDraft(), which, unlike the controller's own methods,
        // cannot announce them.
        rig.controller.emitChanged();
        QVERIFY(*await(rig.controller.save()).value);
        QStringList sent;
        for (const ScriptedRepository::Write &write : rig.repository.writes()) {
            QStringList keys;
            for (const Json &item : write.body.at("settings"))
                keys << QString::fromStdString(item.at("key").get<std::string>());
            sent << keys.join(u',');
        }
        // Three slots differ, so three requests go out, the pictures first and the removed stamp
        // last. With no ordinary key left to follow it, the removal is alone in its batch.
        QCOMPARE(sent, (QStringList{QStringLiteral("asset.logo"), QStringLiteral("asset.favicon"), QStringLiteral("asset.stamp")}));
        // The history holds two fixed phrases in place of the pictures, whose data would fill the
        // local store.
        QCOMPARE(rig.controller.audit().at(0).at("changes"),
                 Json::parse(R"([{"field":"assets","before":"Identidade anterior","after":"Identidade actualizada"}])"));
    }

    void signerRenamesItsRows()
    {
        Rig rig;
        Json &signers = rig.controller.editableDraft()["signers"];
        // Renamed before the signer changes, so this row no longer carries the signer's name and
        // must be left alone.
        signers[1]["name"] = "Outra pessoa";
        rig.controller.set(QStringLiteral("signer"), Json("Joana Macuácua"));
        rig.controller.set(QStringLiteral("signerRole"), Json("Directora"));
        const Json &rows = rig.controller.draft().at("signers");
        // Rows 0 and 2 follow the new signer, while row 1 keeps the name it was given by hand.
        QCOMPARE(rows[0].at("name"), Json("Joana Macuácua"));
        QCOMPARE(rows[1].at("name"), Json("Outra pessoa"));
        QCOMPARE(rows[2].at("name"), Json("Joana Macuácua"));
        QCOMPARE(rows[3].at("position"), Json("Directora"));
        QCOMPARE(rig.controller.draft().at("signer"), Json("Joana Macuácua"));
        // Only the rows of the draft are renamed; the saved ones keep the former name until a
        // save.
        QCOMPARE(rig.controller.saved().at("signers")[0].at("name"), Json("Gestor da instituição"));
    }

    void organisationNameFillsThePlaceholders()
    {
        // Without an organisation name the built-in placeholder stays, to be filled when the name
        // arrives later.
        Rig rig(nullptr, QString());
        QCOMPARE(rig.controller.saved().at("tradeName"), Json(kPlaceholderTradeName));
        QSignalSpy changed(&rig.controller, &InstitutionSettingsController::changed);
        // A name of blanks alone is ignored, and no signal is sent for it.
        rig.controller.applyOrganizationName(QStringLiteral("   "));
        QCOMPARE(changed.size(), 0);
        rig.controller.applyOrganizationName(QStringLiteral("  Caixa Sul "));
        // Both maps take the trimmed name. Filling only one of them would make the draft look
        // edited.
        for (const Json *map : {&rig.controller.saved(), &rig.controller.draft()}) {
            QCOMPARE(map->at("tradeName"), Json("Caixa Sul"));
            QCOMPARE(map->at("legalName"), Json("Caixa Sul"));
            QCOMPARE(map->at("accountHolder"), Json("Caixa Sul"));
        }
        // One signal covers both maps and all three fields.
        QCOMPARE(changed.size(), 1);
    }

    // Regression: the organisation's registration name replaced a saved trade
    // name of the institution's own in the draft at every sign-in, so the
    // screen opened with an unsaved change and the next save wrote it back.
    void anUneditedDraftKeepsTheSavedTradeName()
    {
        Rig rig;
        rig.repository.answer(firstPage, Json::array({row("tradeName", "Nome Próprio")}));
        QVERIFY(await(rig.controller.load()).ok());
        // The saved trade name is no placeholder, so a name that arrives after the load must not
        // replace it in either map.
        rig.controller.applyOrganizationName(QStringLiteral("Caixa Leste"));
        QCOMPARE(rig.controller.saved().at("tradeName"), Json("Nome Próprio"));
        QCOMPARE(rig.controller.draft().at("tradeName"), Json("Nome Próprio"));
        QVERIFY(!rig.controller.dirty());
    }

    void anEditedTradeNameStaysInTheDraft()
    {
        Rig rig;
        rig.repository.answer(firstPage, Json::array());
        QVERIFY(await(rig.controller.load()).ok());
        // The edit comes before the organisation's name, which may fill placeholders but must not
        // overwrite what the user typed.
        rig.controller.set(QStringLiteral("tradeName"), Json("Em edição"));
        rig.controller.applyOrganizationName(QStringLiteral("Caixa Leste"));
        QCOMPARE(rig.controller.draft().at("tradeName"), Json("Em edição"));
        QVERIFY(rig.controller.dirty());
    }

    void saveThemeAfterALoadFailureSendsNothing()
    {
        Rig rig;
        rig.repository.fail(firstPage, QStringLiteral("Sem ligação."), 0);
        QVERIFY(await(rig.controller.load()).ok());
        // After a failed load the theme is still applied and cached on the device, but no row is
        // sent, and the call succeeds.
        QVERIFY(await(rig.controller.saveTheme(QStringLiteral("Escuro"))).ok());
        QCOMPARE(rig.controller.saved().at("theme"), Json("Escuro"));
        // The draft takes the theme as well, otherwise the choice would show up as an unsaved
        // change.
        QCOMPARE(rig.controller.draft().at("theme"), Json("Escuro"));
        QCOMPARE(cachedAppearance(rig.preferences)->at("theme"), Json("Escuro"));
        QVERIFY(rig.repository.writes().isEmpty());
    }

    void saveThemeSendsOneRowAndItsFailureReachesTheCaller()
    {
        Rig rig;
        rig.repository.answer(firstPage, Json::array());
        QVERIFY(await(rig.controller.load()).ok());
        QVERIFY(await(rig.controller.saveTheme(QStringLiteral("Claro"))).ok());
        // A single row with its own reason text; other edits in the draft would not go along with
        // it.
        QCOMPARE(rig.repository.writes().at(0).body,
                 Json::parse(R"({"settings":[{"key":"theme","value":"Claro"}],"reason":"Alteração do tema"})"));
        rig.repository.failWrite(QStringLiteral("POST"), batchPath, QStringLiteral("Sem permissão."), 403);
        const Outcome<void> refused = await(rig.controller.saveTheme(QStringLiteral("Escuro")));
        // Unlike save(), which turns a failure into false and a message, saveTheme lets the error
        // through, and the caller has to handle it.
        QCOMPARE(refused.apiStatus(), 403);
        // The new theme stays in the saved map even though the server refused it; it is applied
        // before the request and not taken back.
        QCOMPARE(rig.controller.saved().at("theme"), Json("Escuro"));
        QVERIFY(!rig.controller.message());
    }

    void discardRepublishesTheSavedMap()
    {
        Rig rig;
        rig.repository.answer(firstPage, Json::array({row("primaryColor", "#112233")}));
        QVERIFY(await(rig.controller.load()).ok());
        rig.controller.set(QStringLiteral("primaryColor"), Json("#AA0000"));
        applyInstitutionSettings(rig.controller.draft());   // as the editors publish the draft live
        // Confirms that the draft's colour is on display, so that the check after discard() has
        // something to undo.
        QCOMPARE(brandNotifiers().brandPalette.value().primary, QColor(0xAA, 0, 0));
        const int revision = rig.controller.revision();
        rig.controller.discard();
        QVERIFY(!rig.controller.dirty());
        // The revision rises because the whole draft was replaced, not just one field.
        QCOMPARE(rig.controller.revision(), revision + 1);
        // Dropping the draft is not enough: the published look still came from it, so the saved
        // map has to be published again.
        QCOMPARE(brandNotifiers().brandPalette.value().primary, QColor(0x11, 0x22, 0x33));
        QCOMPARE(appliedInstitutionSettings().dump(), rig.controller.saved().dump());
    }

    void restoreAppearanceTouchesOnlyTheAppearance()
    {
        Rig rig;
        rig.controller.set(QStringLiteral("primaryColor"), Json("#AA0000"));
        rig.controller.set(QStringLiteral("sidebarBold"), Json(true));
        rig.controller.set(QStringLiteral("watermarkOpacity"), Json(30));
        rig.controller.set(QStringLiteral("tradeName"), Json("Outro nome"));
        rig.controller.restoreAppearance();
        QCOMPARE(rig.controller.draft().at("primaryColor"), defaultSettings().at("primaryColor"));
        QCOMPARE(rig.controller.draft().at("sidebarBold"), defaultSettings().at("sidebarBold"));
        // The opacity belongs to the cached appearance keys, yet restoreAppearance leaves it: the
        // two groups of keys are not the same.
        QCOMPARE(rig.controller.draft().at("watermarkOpacity"), Json(30));
        QCOMPARE(rig.controller.draft().at("tradeName"), Json("Outro nome"));
        // Four calls to set() did not raise the revision; only the restore did.
        QCOMPARE(rig.controller.revision(), 1);
    }

    void recordOperationKeepsTheHistoryLocally()
    {
        Rig rig;
        rig.controller.recordOperation(QStringLiteral("Exportação de configurações"));
        QCOMPARE(rig.controller.audit().size(), 1);
        // The history lies under the scope key without a suffix, next to the ".category" entry, in
        // a record that carries a version number.
        const Json record = Json::parse(
            rig.preferences.entries().value(QStringLiteral("institution.demo.v1.org-1:user-1")).toStdString());
        QCOMPARE(record.at("version"), Json(1));
        QCOMPARE(record.at("audit").at(0).at("module"), Json("Dados e integrações"));
        // An operation changes no settings, so its list of changes is empty but still present.
        QCOMPARE(record.at("audit").at(0).at("changes"), Json::array());

        rig.preferences.setWritesFail(true);
        rig.controller.recordOperation(QStringLiteral("Cópia local"));
        // The entry that could not be stored is not kept in memory either, so the list shown
        // matches the one on the device.
        QCOMPARE(rig.controller.audit().size(), 1);
        // The wording matters: the operation itself did succeed, and only its history entry is
        // lost.
        QCOMPARE(rig.controller.message(),
                 std::optional<QString>(QStringLiteral("A operação foi concluída, mas não foi possível guardar o histórico local.")));
    }

    void selectCategoryRemembersOnlyWhenAsked()
    {
        Rig rig;
        rig.controller.selectCategory(QStringLiteral("finance"));
        QCOMPARE(rig.controller.category(), QStringLiteral("finance"));
        const QString key = QStringLiteral("institution.demo.v1.org-1:user-1.category");
        QCOMPARE(rig.preferences.entries().value(key), QStringLiteral("finance"));   // remembered by default
        rig.preferences.setWritesFail(true);
        rig.controller.selectCategory(QStringLiteral("data"));   // a refused write is ignored
        QCOMPARE(rig.controller.category(), QStringLiteral("data"));
        // A lost category is not worth a message, in contrast to a lost history entry.
        QVERIFY(!rig.controller.message());
    }

    void importReplacesTheDraftOrNothing()
    {
        Rig rig;
        QSignalSpy changed(&rig.controller, &InstitutionSettingsController::changed);
        rig.controller.importJson(QStringLiteral(R"({"version":1,"settings":{"theme":"Escuro"}})"));
        QCOMPARE(rig.controller.draft().at("theme"), Json("Escuro"));
        // Keys missing from the file come from the plain defaults and not from the current draft:
        // the organisation's name gives way to the placeholder.
        QCOMPARE(rig.controller.draft().at("tradeName"), Json(kPlaceholderTradeName));
        QCOMPARE(rig.controller.revision(), 1);
        QCOMPARE(changed.size(), 1);

        // A copy, so that the refused import can be compared with the state before it.
        const Json draft = rig.controller.draft();
        try {
            // One unknown key refuses the whole file. The error goes to the caller, and the checks
            // below show that draft, revision and signal count stay as the first import left them.
            rig.controller.importJson(QStringLiteral(R"({"version":1,"settings":{"secret":1}})"));
            QFAIL("an unknown key was imported");
        } catch (const FormatError &refusal) {
            QCOMPARE(refusal.message(), QStringLiteral("O ficheiro contém campos desconhecidos."));
        }
        QCOMPARE(rig.controller.draft().dump(), draft.dump());
        QCOMPARE(rig.controller.revision(), 1);
        QCOMPARE(changed.size(), 1);
        // An import only fills the draft; nothing reaches the server until the user saves.
        QVERIFY(rig.repository.writes().isEmpty());
    }

    void exportIsOfTheSavedMap()
    {
        Rig rig;
        // An edit that is not saved, so the draft and the saved map differ and the export shows
        // which one it takes.
        rig.controller.set(QStringLiteral("theme"), Json("Escuro"));
        const Json exported = Json::parse(rig.controller.exportJson().toStdString());
        QCOMPARE(exported.at("mode"), Json("configuration"));
        QCOMPARE(exported.at("settings").dump(), rig.controller.saved().dump());
        // The export is accepted by the import unchanged, and as it holds the saved map, it also
        // takes the edit out of the draft.
        rig.controller.importJson(rig.controller.exportJson());
        QCOMPARE(rig.controller.draft().dump(), rig.controller.saved().dump());
    }

    void afterDisposeNobodyIsTold()
    {
        Rig rig;
        // Holds back the answer, so that the load is still waiting when the controller is
        // disposed.
        rig.repository.hold(firstPage);
        QCoro::Task<> loading = rig.controller.load();
        // Attached while the load waits, so it sees only what happens after the request went out.
        QSignalSpy changed(&rig.controller, &InstitutionSettingsController::changed);
        rig.controller.dispose();
        // The answer arrives after dispose(). The load must still run to its end and clear its
        // flag, but without a signal to listeners that may be gone.
        rig.repository.release(firstPage);
        QVERIFY(await(std::move(loading)).ok());
        QVERIFY(!rig.controller.loading());
        QCOMPARE(changed.size(), 0);
    }
};

QTEST_GUILESS_MAIN(SettingsControllerTest)
#include "settings_controller_test.moc"
