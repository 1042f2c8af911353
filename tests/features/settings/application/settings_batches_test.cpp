/*
 * Checks how changed settings are cut into the batches that are sent to the server.
 * settingsBatches takes the changed keys in order, the new map and the previous map, and fills a
 * batch with {"key","value"} items until the next one would pass kSettingsBatchLimit bytes.
 * Pictures are sent slot by slot, and the previous map is needed to find the slots that were
 * removed. An item that is too large by itself stops the whole call.
 */
#include "core/domain/errors.h"
#include "features/settings/application/settings_batches.h"

#include <QTest>

namespace {

// A text whose item {"key":<key>,"value":"<text>"} takes exactly `size` bytes.
Json textOfItemSize(const std::string &key, qsizetype size)
{
    // The frame is measured with an empty value and the rest filled with "a", which takes one byte
    // and needs no escape. For the key "k0" the frame is 23 bytes, so a size of 40 gives 17
    // letters. The size must not be below the frame, or the unsigned length would wrap round.
    const qsizetype wrapping = settingsItemSize(Json::object({{"key", key}, {"value", ""}}));
    return Json(std::string(std::size_t(size - wrapping), 'a'));
}

QStringList keysOf(const Json &batch)
{
    QStringList keys;
    for (const Json &item : batch)
        keys << QString::fromStdString(item.at("key").get<std::string>());
    return keys;
}

Json image(const char *name)
{
    return Json::object({{"name", name}, {"data", "iVBORw0KGgo="}});
}

} // namespace

class SettingsBatchesTest : public QObject
{
    Q_OBJECT

private slots:
    void packsUpToTheLimit_data()
    {
        QTest::addColumn<QList<qsizetype>>("sizes");
        QTest::addColumn<QList<QStringList>>("batches");
        // The first two together pass the limit, so the first batch is closed; 1,500,000 + 40 fits
        // in the second.
        QTest::newRow("2 MB, 1.5 MB and 10 bytes: the first alone")
            << QList<qsizetype>{2000000, 1500000, 40}
            << QList<QStringList>{{QStringLiteral("k0")}, {QStringLiteral("k1"), QStringLiteral("k2")}};
        // Only the item sizes are added up; the commas and the envelope around them do not count
        // against the limit.
        QTest::newRow("two halves fill one batch exactly")
            << QList<qsizetype>{kSettingsBatchLimit / 2, kSettingsBatchLimit / 2}
            << QList<QStringList>{{QStringLiteral("k0"), QStringLiteral("k1")}};
        QTest::newRow("one byte over the limit opens a second batch")
            << QList<qsizetype>{kSettingsBatchLimit / 2, kSettingsBatchLimit / 2 + 1}
            << QList<QStringList>{{QStringLiteral("k0")}, {QStringLiteral("k1")}};
        // The limit itself is still allowed, but such an item leaves no room for the next.
        QTest::newRow("an item of exactly the limit is accepted")
            << QList<qsizetype>{kSettingsBatchLimit, 40}
            << QList<QStringList>{{QStringLiteral("k0")}, {QStringLiteral("k1")}};
        QTest::newRow("small items share one batch")
            << QList<qsizetype>{30, 40, 50}
            << QList<QStringList>{{QStringLiteral("k0"), QStringLiteral("k1"), QStringLiteral("k2")}};
    }
    void packsUpToTheLimit()
    {
        QFETCH(QList<qsizetype>, sizes);
        QFETCH(QList<QStringList>, batches);
        Json settings = Json::object();
        QStringList keys;
        for (int index = 0; index < sizes.size(); ++index) {
            const std::string key = "k" + std::to_string(index);
            settings[key] = textOfItemSize(key, sizes.at(index));
            // Proves the helper first: if the items did not have the intended sizes, the expected
            // batches would mean nothing.
            QCOMPARE(settingsItemSize(Json::object({{"key", key}, {"value", settings[key]}})), sizes.at(index));
            keys << QString::fromStdString(key);
        }
        const std::vector<Json> packed = settingsBatches(keys, settings, Json::object());
        QList<QStringList> packedKeys;
        for (const Json &batch : packed)
            packedKeys << keysOf(batch);
        // Compares where the batches are cut as well as the order of the keys, which must follow
        // the list passed in.
        QCOMPARE(packedKeys, batches);
    }

    void anItemOverTheLimitFailsTheWholeSave()
    {
        Json settings = Json::object();
        settings["small"] = "x";
        settings["huge"] = textOfItemSize("huge", kSettingsBatchLimit + 1);
        try {
            // The small item comes first and would fit, yet the call throws instead of returning a
            // partial list, so the caller has nothing to send.
            settingsBatches({QStringLiteral("small"), QStringLiteral("huge")}, settings, Json::object());
            QFAIL("an item one byte over the limit was packed");
        } catch (const FormatError &refusal) {
            QCOMPARE(refusal.message(),
                     QStringLiteral("O logótipo, carimbo ou assinatura é demasiado grande. Volte a seleccionar uma imagem menor."));
        }
    }

    void sizesCountUtf8Bytes()
    {
        // "ç" is two bytes in UTF-8: the limit is on bytes, not characters.
        QCOMPARE(settingsItemSize(Json::object({{"key", "a"}, {"value", "ç"}})),
                 qsizetype(std::string(R"({"key":"a","value":"ç"})").size()));
    }

    void everyImageSlotTravelsAlone()
    {
        Json previous = Json::object();
        // Against this previous map the logo is changed, the favicon is new and the stamp is gone.
        previous["assets"] = Json::object({{"logo", image("antigo.png")}, {"stamp", image("carimbo.png")}});
        Json settings = Json::object();
        settings["theme"] = "Escuro";
        settings["assets"] = Json::object({{"logo", image("novo.png")}, {"favicon", image("icone.png")}});
        settings["currency"] = "MZN";
        // "assets" is one key in the list but expands into one "asset.<slot>" item per difference:
        // the slots of the new map first, then the removed ones.
        const std::vector<Json> batches = settingsBatches(
            {QStringLiteral("theme"), QStringLiteral("assets"), QStringLiteral("currency")}, settings, previous);
        QList<QStringList> keys;
        for (const Json &batch : batches)
            keys << keysOf(batch);
        // The removed stamp goes as null so that the server deletes its row;
        // it carries no picture and packs with the next ordinary item.
        QCOMPARE(keys, (QList<QStringList>{{QStringLiteral("theme")},
                                            {QStringLiteral("asset.logo")},
                                            {QStringLiteral("asset.favicon")},
                                            {QStringLiteral("asset.stamp"), QStringLiteral("currency")}}));
        QCOMPARE(batches.at(1).at(0).at("value"), image("novo.png"));
        QVERIFY(batches.at(3).at(0).at("value").is_null());
    }

    void unchangedKeysAreNotSent()
    {
        Json settings = Json::object({{"a", 1}, {"b", 2}});
        // The list of keys decides what is sent: "a" is in the map and absent from the previous
        // one, yet it is left out.
        const std::vector<Json> batches = settingsBatches({QStringLiteral("b")}, settings, Json::object());
        QCOMPARE(batches.size(), std::size_t(1));
        QCOMPARE(batches.at(0), Json::array({Json::object({{"key", "b"}, {"value", 2}})}));
        // No changed keys give no batches at all, not one empty batch that would still cost a
        // request.
        QVERIFY(settingsBatches({}, settings, Json::object()).empty());
    }
};

QTEST_GUILESS_MAIN(SettingsBatchesTest)
#include "settings_batches_test.moc"
