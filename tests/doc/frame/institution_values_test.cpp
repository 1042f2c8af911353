/*
 * Checks the functions that turn raw institution settings into values ready to show: texts,
 * scales, colours, image bytes and the watermark's look. Settings are loose JSON, so most cases
 * feed in blank, wrongly typed or out-of-range input and expect a fallback instead of an error.
 * The tests with a _data() partner run once per row, and withSetting() builds the small settings
 * object that most of them need.
 */
#include "doc/frame/institution_values.h"

#include <QTest>

using namespace doc;

// Lets Json serve as a column type, so one column can hold text, numbers, booleans and null.
Q_DECLARE_METATYPE(Json)

namespace {

// Makes an object with this key alone, so every other setting is missing. A null value is still
// stored under the key, which is not the same as leaving the key out.
Json withSetting(const char *key, Json value)
{
    Json settings = Json::object();
    settings[key] = std::move(value);
    return settings;
}

} // namespace

class InstitutionValuesTest : public QObject
{
    Q_OBJECT

private slots:
    // Texts that stand for "nothing" become "--" after trimming, whatever the case of "null". Zero
    // and false are real values and must be shown.
    void displayValue_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << Json() << QStringLiteral("--");
        QTest::newRow("empty") << Json("") << QStringLiteral("--");
        QTest::newRow("blank") << Json("   ") << QStringLiteral("--");
        QTest::newRow("null text") << Json(" NuLL ") << QStringLiteral("--");
        QTest::newRow("em dash") << Json("\u2014") << QStringLiteral("--");
        QTest::newRow("replacement") << Json("\uFFFD") << QStringLiteral("--");
        QTest::newRow("trimmed") << Json("  Maputo ") << QStringLiteral("Maputo");
        QTest::newRow("zero") << Json(0) << QStringLiteral("0");
        QTest::newRow("boolean") << Json(false) << QStringLiteral("false");
    }
    void displayValue()
    {
        QFETCH(Json, value);
        QFETCH(QString, shown);
        // The qualifier is needed: inside the class, the test slot of the same name hides the
        // function.
        QCOMPARE(doc::displayValue(value), shown);
    }

    void licenseLine_data()
    {
        QTest::addColumn<Json>("license");
        QTest::addColumn<QString>("line");
        QTest::newRow("absent") << Json() << QStringLiteral("NUIT 400123456");
        QTest::newRow("empty") << Json("") << QStringLiteral("NUIT 400123456");
        QTest::newRow("null") << Json("null") << QStringLiteral("NUIT 400123456");
        // "pendente" is treated as no license yet, so the line ends after the NUIT without a
        // separator.
        QTest::newRow("pending") << Json("  pendente ") << QStringLiteral("NUIT 400123456");
        QTest::newRow("licence") << Json("  12/BM/2024 ") << QStringLiteral("NUIT 400123456 | 12/BM/2024");
    }
    void licenseLine()
    {
        QFETCH(Json, license);
        QFETCH(QString, line);
        Json settings = withSetting("nuit", "400123456");
        // Leaves the key out for the null row, so that row covers a license that was never set.
        if (!license.is_null())
            settings["license"] = license;
        QCOMPARE(doc::licenseLine(settings), line);
    }

    // The setting is a percentage, as a number or as text, and is kept between 0.5 and 2.5: "300"
    // would be 3.0 and becomes 2.5, "10" would be 0.1 and becomes 0.5. Anything that is no number
    // gives 1.0.
    void markScale_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<double>("scale");
        QTest::newRow("absent") << Json() << 1.0;
        QTest::newRow("not a number") << Json("grande") << 1.0;
        QTest::newRow("above") << Json("300") << 2.5;
        QTest::newRow("below") << Json("10") << 0.5;
        QTest::newRow("text") << Json("150") << 1.5;
        QTest::newRow("number") << Json(75) << 0.75;
        QTest::newRow("decimal") << Json("112.5") << 1.125;
    }
    void markScale()
    {
        QFETCH(Json, value);
        QFETCH(double, scale);
        // The "absent" row stores a null under the key here, so it covers an empty entry.
        QCOMPARE(institutionMarkScale(withSetting("signatureScale", value), "signatureScale"), scale);
    }

    // Six hex digits are read with or without the hash. With eight, the first two are the alpha
    // byte and are dropped. Colour names are not accepted, although QColor knows them.
    void primaryColor_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QColor>("color");
        const QColor fallback(0x2E, 0x7D, 0x32);
        QTest::newRow("hash") << Json("#0F7B6C") << QColor(0x0F, 0x7B, 0x6C);
        QTest::newRow("bare") << Json("0F7B6C") << QColor(0x0F, 0x7B, 0x6C);
        QTest::newRow("alpha byte ignored") << Json("FF0F7B6C") << QColor(0x0F, 0x7B, 0x6C);
        QTest::newRow("empty") << Json("") << fallback;
        QTest::newRow("name") << Json("blue") << fallback;
        QTest::newRow("absent") << Json() << fallback;
    }
    void primaryColor()
    {
        QFETCH(Json, value);
        QFETCH(QColor, color);
        const Json settings = value.is_null() ? Json::object() : withSetting("primaryColor", value);
        QCOMPARE(framePrimaryColor(settings), color);
        QCOMPARE(framePrimaryColor(settings).alpha(), 255);
    }

    // Every malformed level gives an empty result: no slot, no assets, assets or slot being text,
    // data being a number, data that is not base64.
    void assetsDecodeOnlyWellFormedSlots()
    {
        // The byte 0x89 is not valid UTF-8 on its own, so the comparison also shows that the image
        // data is never treated as text.
        const QByteArray bytes("\x89PNG-data", 9);
        Json good = withSetting("assets", {{"logo", {{"data", bytes.toBase64().toStdString()}}}});
        QCOMPARE(institutionAsset(good, "logo").value_or(QByteArray()), bytes);
        QVERIFY(!institutionAsset(good, "stamp"));
        QVERIFY(!institutionAsset(Json::object(), "logo"));
        QVERIFY(!institutionAsset(withSetting("assets", "texto"), "logo"));
        QVERIFY(!institutionAsset(withSetting("assets", {{"logo", "abc"}}), "logo"));
        QVERIFY(!institutionAsset(withSetting("assets", {{"logo", {{"data", 12}}}}), "logo"));
        QVERIFY(!institutionAsset(withSetting("assets", {{"logo", {{"data", "não é base64!"}}}}), "logo"));
    }

    // Without the boolean true there is no look at all. With it, an unreadable size gives 344 and
    // an unreadable opacity 0.06, a size of 200 is raised to 224, and an opacity of 10 is a
    // percentage, 0.1.
    void watermarkLook()
    {
        QVERIFY(!doc::watermarkLook(withSetting("watermarkDocuments", "true")));
        QVERIFY(!doc::watermarkLook(Json::object()));
        Json on = withSetting("watermarkDocuments", true);
        on["watermarkSize"] = "enorme";
        on["watermarkOpacity"] = 10;
        const auto look = doc::watermarkLook(on);
        // Must come before the reads below, since look is empty when the watermark is off.
        QVERIFY(look);
        QCOMPARE(look->width, 344.0);
        QCOMPARE(look->opacity, 0.1);
        on["watermarkSize"] = "200";
        on["watermarkOpacity"] = "x";
        QCOMPARE(doc::watermarkLook(on)->width, 224.0);
        QCOMPARE(doc::watermarkLook(on)->opacity, 0.06);
    }

    // A real legal name wins over the trade name. The default legal name counts as a placeholder
    // and gives way to the trade name, but is still used when that one is blank. With neither, a
    // fixed name is returned.
    void documentName_data()
    {
        QTest::addColumn<Json>("legalName");
        QTest::addColumn<Json>("tradeName");
        QTest::addColumn<QString>("name");
        QTest::newRow("defaults") << Json("Minha Instituição, Lda.") << Json("Minha instituição")
                                  << QStringLiteral("Minha instituição");
        QTest::newRow("placeholder, no trade name") << Json("Minha Instituição, Lda.") << Json("  ")
                                                    << QStringLiteral("Minha Instituição, Lda.");
        QTest::newRow("legal name") << Json(" Caixa Xai-Xai, SA ") << Json("Caixa")
                                    << QStringLiteral("Caixa Xai-Xai, SA");
        QTest::newRow("nothing") << Json() << Json() << QStringLiteral("Orbalend");
    }
    void documentName()
    {
        QFETCH(Json, legalName);
        QFETCH(Json, tradeName);
        QFETCH(QString, name);
        Json settings = withSetting("legalName", legalName);
        settings["tradeName"] = tradeName;
        QCOMPARE(institutionDocumentName(settings), name);
    }
};

QTEST_GUILESS_MAIN(InstitutionValuesTest)
#include "institution_values_test.moc"
