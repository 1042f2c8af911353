/*
 * Tests the labels that show the institution's name and bio wherever its identity appears. The
 * settings reach them through shared state: applyInstitutionSettings() publishes a set, and labels
 * that already exist follow it, while new ones start from it. Because that state outlives a single
 * test, init() puts the defaults back before each one.
 */
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/presentation/institution_brand_text.h"

#include <QApplication>
#include <QTest>
#include <memory>

class InstitutionBrandTextTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init() before every test function and every data row, so no test sees a name
    // left by the one before.
    void init() { applyInstitutionSettings(defaultSettings()); }

    void shownText_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("shown");
        // Blanks are trimmed only to decide whether a value is empty; a name that has other
        // characters is shown untouched.
        QTest::newRow("a name keeps its blanks") << Json(" Caixa Norte ") << QStringLiteral(" Caixa Norte ");
        QTest::newRow("only blanks") << Json("   ") << QStringLiteral("Orbalend");
        QTest::newRow("empty") << Json("") << QStringLiteral("Orbalend");
        QTest::newRow("a number") << Json(12) << QStringLiteral("12");
    }
    void shownText()
    {
        QFETCH(Json, value);
        QFETCH(QString, shown);
        const Json settings = Json::object({{"tradeName", value}});
        QCOMPARE(InstitutionBrandText::shownText(settings, "tradeName", QStringLiteral("Orbalend")), shown);
    }

    void followsTheAppliedSettings()
    {
        // Without a parent nobody else deletes these labels, so the test owns them.
        const std::unique_ptr<InstitutionBrandText> name(InstitutionBrandText::nameText());
        const std::unique_ptr<InstitutionBrandText> bio(InstitutionBrandText::bioText());
        QCOMPARE(name->objectName(), QStringLiteral("institutionNameText"));
        QCOMPARE(name->text(), QString::fromUtf8(kPlaceholderTradeName));
        Json settings = defaultSettings();
        settings["tradeName"] = "Caixa Norte";
        // A blank bio falls back to the default sentence. Both labels exist before the settings
        // are applied, so this also shows that they follow a later change.
        settings["institutionBio"] = " ";
        applyInstitutionSettings(settings);
        QCOMPARE(name->text(), QStringLiteral("Caixa Norte"));
        QCOMPARE(bio->text(), QStringLiteral("Microcrédito, grandes histórias"));
    }

    void aLongNameEndsInAnEllipsisOnItsLastLine()
    {
        Json settings = defaultSettings();
        // The first word has 40 letters and no place to break, in a label about 12 characters
        // wide, so even a single word overflows its line.
        settings["tradeName"] = std::string(40, 'x') + " Instituição de Microcrédito para o Desenvolvimento Rural do Norte";
        applyInstitutionSettings(settings);
        const std::unique_ptr<InstitutionBrandText> name(InstitutionBrandText::nameText(2));
        name->resize(QFontMetrics(name->font()).averageCharWidth() * 12, 100);
        const QStringList lines = name->lines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QStringLiteral("…")));
        // Wide enough, the whole name stands on its lines without an ellipsis.
        name->resize(QFontMetrics(name->font()).horizontalAdvance(name->text()) + 10, 100);
        QCOMPARE(name->lines(), QStringList{name->text()});
    }
};

QTEST_MAIN(InstitutionBrandTextTest)
#include "institution_brand_text_test.moc"
