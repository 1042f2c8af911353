/*
 * Checks the model behind the interface preview by building a draft of settings, turning it into a
 * model and comparing what comes out: colours, dark mode, text sizes, gaps, title and sidebar
 * skin. The geometry tests take that model one step further and lay it out in a given area, while
 * the regional tests skip the model and format sample values straight from a draft. Qt Test calls
 * each _data slot before the slot of the same name, which then runs once per row. Every test
 * builds its own draft, so no state passes between them and their order is free.
 */
#include "features/settings/domain/default_settings.h"
#include "features/settings/presentation/previews/interface_preview_model.h"
#include "features/settings/presentation/previews/regional_examples.h"

#include <QTest>

// Lets Json and the example list travel through QTest's data columns, which hold their cells as Qt
// meta types.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(QList<FormatExample>)

namespace {

// Starts from the full defaults and overwrites only the named keys, so a test states just what it
// varies. The pairs are applied in order, so a key given twice ends with its last value.
Json draftWith(std::initializer_list<std::pair<const char *, Json>> changes)
{
    Json draft = defaultSettings();
    for (const auto &[key, value] : changes)
        draft[key] = value;
    return draft;
}

} // namespace

class InterfacePreviewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The model does not use the typed colour as it stands but the named accent it is close to.
    // For example #0A66C2 goes in and 007AFF comes out, while #30C050 lands on 34C759.
    void coloursSnapToTheNamedAccents_data()
    {
        QTest::addColumn<Json>("primary");
        QTest::addColumn<QColor>("shown");
        // QColor built from a plain RGB number ignores the alpha bits and is opaque, so these
        // six-digit values compare equal to fully opaque colours.
        QTest::newRow("a near blue is the system blue") << Json("#0A66C2") << QColor(0x007AFF);
        QTest::newRow("the system blue is unchanged") << Json("#007AFF") << QColor(0x007AFF);
        // A colour name is not a readable hex colour here, so the model takes the primary fallback
        // instead of failing.
        QTest::newRow("unreadable falls back to blue") << Json("azul") << QColor(0x007AFF);
        QTest::newRow("a near green is the system green") << Json("#30C050") << QColor(0x34C759);
    }
    void coloursSnapToTheNamedAccents()
    {
        QFETCH(Json, primary);
        QFETCH(QColor, shown);
        const InterfacePreviewModel model = interfacePreviewModel(draftWith({{"primaryColor", primary}}), false);
        QCOMPARE(model.primary, shown);
    }

    // The accent has a fallback of its own. Sharing one with the primary colour would turn this
    // orange into blue.
    void theUnreadableAccentFallsBackToOrange()
    {
        const InterfacePreviewModel model = interfacePreviewModel(draftWith({{"accentColor", Json("")}}), false);
        QCOMPARE(model.accent, QColor(0xFF9500));
    }

    // The theme text decides first and the screen counts only for "Sistema". The two rows that set
    // screen and theme against each other prove that an explicit choice wins.
    void darkFollowsTheThemeSetting_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("screenDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("system on a dark screen") << QStringLiteral("Sistema") << true << true;
        QTest::newRow("system on a light screen") << QStringLiteral("Sistema") << false << false;
        QTest::newRow("light even on a dark screen") << QStringLiteral("Claro") << true << false;
        QTest::newRow("dark even on a light screen") << QStringLiteral("Escuro") << false << true;
    }
    void darkFollowsTheThemeSetting()
    {
        QFETCH(QString, theme);
        QFETCH(bool, screenDark);
        QFETCH(bool, dark);
        const InterfacePreviewModel model =
            interfacePreviewModel(draftWith({{"theme", Json(theme.toStdString())}}), screenDark);
        QCOMPARE(model.dark, dark);
        // The palette must switch together with the flag. A dark model with light-mode ink would
        // put dark text on a nearly black background.
        QCOMPARE(model.windowBackground, dark ? QColor(0x0B0B0D) : QColor(0xF5F5F7));
        QCOMPARE(model.ink, dark ? QColor(0xF5F5F7) : QColor(0x1D1D1F));
        // Alpha runs from 0 to 255, so 46 is about 18% opaque on dark and 20 about 8% on light.
        QCOMPARE(model.softFill.alpha(), dark ? 46 : 20);
    }

    // The scale is a percentage applied to the base size of 22: 150 gives 22 × 1.5 = 33, and the
    // text "90" gives 22 × 0.9 = 19.8.
    void fontScaleSizesEveryText_data()
    {
        QTest::addColumn<Json>("fontScale");
        QTest::addColumn<double>("titlePixels");
        QTest::newRow("150 draws the title at 33") << Json(150) << 33.0;
        // No upper limit applies in the preview, so 300 really triples the size to 66.
        QTest::newRow("not clamped") << Json(300) << 66.0;
        QTest::newRow("as text") << Json("90") << 19.8;
        // Text that is no number counts as factor 1, which leaves the base size of 22.
        QTest::newRow("unreadable is 1") << Json("grande") << 22.0;
    }
    void fontScaleSizesEveryText()
    {
        QFETCH(Json, fontScale);
        QFETCH(double, titlePixels);
        const InterfacePreviewModel model = interfacePreviewModel(draftWith({{"fontScale", fontScale}}), false);
        // QCOMPARE allows doubles a tiny relative difference, so 19.8 need not match to the last
        // bit.
        QCOMPARE(previewTextStyle(model, 22, QFont::Bold).pixels, titlePixels);
    }

    // Larger text is drawn tighter: 20 and 22 share -0.5 while 13 gets -0.1, so the step lies
    // above 13 and no higher than 20.
    void letterSpacingBySize()
    {
        const InterfacePreviewModel model = interfacePreviewModel(defaultSettings(), false);
        QCOMPARE(previewTextStyle(model, 22).letterSpacing, -0.5);
        QCOMPARE(previewTextStyle(model, 20).letterSpacing, -0.5);
        QCOMPARE(previewTextStyle(model, 13).letterSpacing, -0.1);
        QCOMPARE(previewTextStyle(model, 13).family, QStringLiteral("Inter"));
    }

    // Text drawn on the primary colour turns white or black depending on that colour, so that it
    // stays legible on a light yellow as well as on blue.
    void onPrimaryReadsOnPrimary_data()
    {
        QTest::addColumn<Json>("primary");
        QTest::addColumn<QColor>("onPrimary");
        QTest::newRow("blue takes white") << Json("#007AFF") << QColor(Qt::white);
        QTest::newRow("yellow takes black") << Json("#FFCC00") << QColor(Qt::black);
    }
    void onPrimaryReadsOnPrimary()
    {
        QFETCH(Json, primary);
        QFETCH(QColor, onPrimary);
        QCOMPARE(interfacePreviewModel(draftWith({{"primaryColor", primary}}), false).onPrimary, onPrimary);
    }

    // The inner margin is 4 more than the gap in all the rows: 10 and 14, 20 and 24, 14 and 18.
    void densityGivesTheGaps_data()
    {
        QTest::addColumn<Json>("density");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("margin");
        QTest::newRow("compact") << Json("Compacta") << 10 << 14;
        QTest::newRow("spacious") << Json("Espaçosa") << 20 << 24;
        QTest::newRow("comfortable") << Json("Confortável") << 14 << 18;
        // A value that is not even text must be tolerated and gives the same gaps as
        // "Confortável".
        QTest::newRow("anything else") << Json(3) << 14 << 18;
    }
    void densityGivesTheGaps()
    {
        QFETCH(Json, density);
        QFETCH(int, gap);
        QFETCH(int, margin);
        const InterfacePreviewModel model = interfacePreviewModel(draftWith({{"density", density}}), false);
        QCOMPARE(model.gap, gap);
        QCOMPARE(model.innerMargin(), margin);
    }

    // Surrounding spaces are cut before the test for emptiness, so a name of spaces alone gets the
    // placeholder title too.
    void titleOfTheInstitution_data()
    {
        QTest::addColumn<Json>("tradeName");
        QTest::addColumn<QString>("title");
        QTest::newRow("trimmed") << Json("  Caixa Norte ") << QStringLiteral("Caixa Norte");
        QTest::newRow("empty") << Json("") << QStringLiteral("Instituição");
        QTest::newRow("blank") << Json("   ") << QStringLiteral("Instituição");
    }
    void titleOfTheInstitution()
    {
        QFETCH(Json, tradeName);
        QFETCH(QString, title);
        QCOMPARE(interfacePreviewModel(draftWith({{"tradeName", tradeName}}), false).institutionTitle, title);
    }

    // Style, gradient, intensity and colour reach the skin; other sidebar settings must stay
    // behind. The second half of the test covers missing and unreadable values.
    void theSkinTakesOnlyTheFourSidebarFields()
    {
        Json draft = draftWith({{"sidebarStyle", Json("Gradiente")},
                                {"sidebarGradient", Json("Floresta")},
                                {"sidebarIntensity", Json("70")},
                                {"sidebarColor", Json("#34C759")},
                                {"sidebarBold", Json(true)}});
        const BrandVisuals visuals = interfacePreviewModel(draft, false).skinVisuals();
        QCOMPARE(visuals.sidebarStyle, QStringLiteral("Gradiente"));
        QCOMPARE(visuals.sidebarGradient, QStringLiteral("Floresta"));
        // The draft holds a percentage as text, and the skin wants a fraction: "70" becomes 0.7.
        QCOMPARE(visuals.sidebarIntensity, 0.7);
        QCOMPARE(visuals.sidebarColor, QColor(0x34C759));
        // The draft above sets this to true, so false here shows that the field is not copied into
        // the skin.
        QCOMPARE(visuals.sidebarBold, false);
        QVERIFY(visuals.gradientColors.isEmpty());
        QCOMPARE(visuals.gradientDirection, QStringLiteral("Vertical"));

        // The keys are removed rather than blanked, because draftWith begins from the defaults and
        // would otherwise supply them.
        draft.erase("sidebarStyle");
        draft.erase("sidebarGradient");
        draft["sidebarIntensity"] = "forte";
        const InterfacePreviewModel absent = interfacePreviewModel(draft, false);
        QCOMPARE(absent.sidebarStyle, QStringLiteral("Sistema"));
        QCOMPARE(absent.gradientName, QStringLiteral("Oceano"));
        // An intensity that cannot be read means full strength, not zero, so the sidebar does not
        // fade away.
        QCOMPARE(absent.intensity, 1.0);
    }

    // The content is what remains after the sidebar, inset by the inner margin on every side. With
    // margin 18 in a 640 by 300 area, the height is 300 − 36 = 264 and the width loses the sidebar
    // plus 36.
    void geometry_data()
    {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<Json>("density");
        QTest::addColumn<QRectF>("sidebar");
        QTest::addColumn<QRectF>("content");
        QTest::newRow("wide: side bar, then content")
            << QSizeF(640, 300) << Json("Confortável") << QRectF(0, 0, previewSidebarWidth, 300)
            << QRectF(previewSidebarWidth + 18, 18, 640 - previewSidebarWidth - 36, 264);
        // 460 is the narrowest width that keeps the sidebar; the next row, at 459, drops it.
        // Change both rows together if the limit moves.
        QTest::newRow("460 still has the side bar")
            << QSizeF(460, 300) << Json("Compacta") << QRectF(0, 0, previewSidebarWidth, 300)
            << QRectF(previewSidebarWidth + 14, 14, 460 - previewSidebarWidth - 28, 272);
        // Without a sidebar the content starts at its own margin: 24 from the left, 459 − 48 = 411
        // wide and 300 − 48 = 252 high.
        QTest::newRow("narrower than 460: content alone")
            << QSizeF(459, 300) << Json("Espaçosa") << QRectF() << QRectF(24, 24, 459 - 48, 252);
    }
    void geometry()
    {
        QFETCH(QSizeF, area);
        QFETCH(Json, density);
        QFETCH(QRectF, sidebar);
        QFETCH(QRectF, content);
        const InterfacePreviewModel model = interfacePreviewModel(draftWith({{"density", density}}), false);
        const InterfacePreviewGeometry geometry = interfacePreviewGeometry(model, area);
        // A null rectangle in the row stands for "no sidebar", so the flag and the rectangle are
        // checked against the same expectation.
        QCOMPARE(geometry.hasSidebar(), !sidebar.isNull());
        QCOMPARE(geometry.sidebar, sidebar);
        QCOMPARE(geometry.content, content);
    }

    // The rows share one sample date, amount and local phone number; just the formatting,
    // currency, prefix and time zone follow the draft. The order of the examples counts, since
    // whole lists are compared.
    void regionalExamples_data()
    {
        QTest::addColumn<Json>("draft");
        QTest::addColumn<QList<FormatExample>>("examples");
        QTest::newRow("defaults") << defaultSettings()
                                  << QList<FormatExample>{
                                         {QStringLiteral("Data"), QStringLiteral("20/09/2026")},
                                         {QStringLiteral("Valor monetário"), QStringLiteral("25.000,50 MZN")},
                                         {QStringLiteral("Telefone"), QStringLiteral("+258 84 321 5678")},
                                         {QStringLiteral("Fuso horário"), QStringLiteral("Africa/Maputo")}};
        QTest::newRow("year first, dot, dollars, another prefix")
            << draftWith({{"dateFormat", Json("yyyy-MM-dd")},
                          {"decimalSeparator", Json("Ponto")},
                          {"currency", Json("USD")},
                          {"phonePrefix", Json("+27")},
                          {"timezone", Json("Africa/Johannesburg")}})
            << QList<FormatExample>{{QStringLiteral("Data"), QStringLiteral("2026-09-20")},
                                    {QStringLiteral("Valor monetário"), QStringLiteral("25,000.50 USD")},
                                    {QStringLiteral("Telefone"), QStringLiteral("+27 84 321 5678")},
                                    {QStringLiteral("Fuso horário"), QStringLiteral("Africa/Johannesburg")}};
        // The match is exact, including case. Upper-case "DD/MM/YYYY" and lower-case "vírgula"
        // therefore fall to year first and a decimal dot, while the untouched currency, prefix and
        // zone keep their defaults.
        QTest::newRow("only the exact texts choose day first and comma")
            << draftWith({{"dateFormat", Json("DD/MM/YYYY")}, {"decimalSeparator", Json("vírgula")}})
            << QList<FormatExample>{{QStringLiteral("Data"), QStringLiteral("2026-09-20")},
                                    {QStringLiteral("Valor monetário"), QStringLiteral("25,000.50 MZN")},
                                    {QStringLiteral("Telefone"), QStringLiteral("+258 84 321 5678")},
                                    {QStringLiteral("Fuso horário"), QStringLiteral("Africa/Maputo")}};
    }
    void regionalExamples()
    {
        QFETCH(Json, draft);
        QFETCH(QList<FormatExample>, examples);
        QCOMPARE(regionalFormatExamples(draft), examples);
    }
};

// The test class is declared in a .cpp, so the moc output has to be included after it; without
// that the class has no meta-object code to link.
QTEST_MAIN(InterfacePreviewModelTest)
#include "interface_preview_model_test.moc"
