/*
 * Checks the path from a brand's palette, the brightness and the visual settings to the finished
 * Qt style sheet and QPalette. Apart from the template filler, which is tested on short strings
 * and a two-entry table, the tests hand a ThemeBuilder to a theme function and inspect what comes
 * back: the sheet's text, the table of named values or the palette's colours. Expected values are
 * literals worked out for a brightness and density, or are read from a builder made with the same
 * arguments, so both sides must be changed together. No state passes from one test to another.
 */
#include "app/theme/style_template.h"
#include "app/theme/theme_builder.h"
#include "app/theme/theme_palette.h"
#include "app/theme/theme_style_sheet.h"
#include "app/theme/theme_style_values.h"

#include <QFile>

#include <QRegularExpression>
#include <QTest>

// Qt Test runs a slot once for each row added by the slot of the same name with _data appended.
// Q_OBJECT in a .cpp file also needs the generated .moc included at the end, or the class has no
// meta-object and the build fails.
class StyleSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void fillsPlaceholders_data();
    void fillsPlaceholders();
    void everyPlaceholderIsFilled_data();
    void everyPlaceholderIsFilled();
    void sheetCarriesTheBrand();
    void densityChangesOnlyDenseControls();
    void paletteRoles_data();
    void paletteRoles();
    void chipsAndSegmentsFollowTheDensity_data();
    void chipsAndSegmentsFollowTheDensity();
    void componentRules_data();
    void componentRules();
    void everySheetImageIsBundled_data();
    void everySheetImageIsBundled();
};

namespace {

// The declarations of the first rule whose selector list starts with `selector`.
QString ruleOf(const QString &sheet, const QString &selector)
{
    // The selector has to be the whole text up to the brace, with one space before it. Asking for
    // "QToolBar" therefore passes over a rule written as "QToolBar QToolButton {".
    const qsizetype at = sheet.indexOf(selector + QStringLiteral(" {"));
    // componentRules treats an empty result as a missing rule and reports the selector.
    if (at < 0)
        return {};
    // Style sheet blocks do not nest, so the first closing brace after the opening one ends the
    // rule. simplified() turns line breaks and indentation into single spaces, which lets callers
    // search for "border: none" however the sheet is laid out.
    const qsizetype open = sheet.indexOf(u'{', at);
    return sheet.mid(open + 1, sheet.indexOf(u'}', open) - open - 1).simplified();
}

} // namespace

void StyleSheetTest::fillsPlaceholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filled");
    QTest::newRow("one value") << QStringLiteral("a { color: {ink}; }") << QStringLiteral("a { color: red; }");
    // With nothing between the two placeholders, the search must go on right after the first one's
    // closing brace.
    QTest::newRow("two values") << QStringLiteral("{ink}{bg}") << QStringLiteral("redwhite");
    // A name absent from the table is left as written, not replaced by nothing. That is what lets
    // everyPlaceholderIsFilled find a name that has no value.
    QTest::newRow("unknown name stays") << QStringLiteral("{nope}") << QStringLiteral("{nope}");
    // Blocks use the same braces as placeholders. The spaces and the colon inside show that this
    // is no name, so the text must come through unchanged.
    QTest::newRow("blocks stay") << QStringLiteral("QLabel { x: 1 }") << QStringLiteral("QLabel { x: 1 }");
    // The name is in the table, but without its closing brace it counts as plain text.
    QTest::newRow("unclosed brace") << QStringLiteral("a { {ink") << QStringLiteral("a { {ink");
}

void StyleSheetTest::fillsPlaceholders()
{
    QFETCH(QString, text);
    QFETCH(QString, filled);
    const QHash<QString, QString> values = {{QStringLiteral("ink"), QStringLiteral("red")},
                                            {QStringLiteral("bg"), QStringLiteral("white")}};
    QCOMPARE(fillStyleTemplate(text, values), filled);
}

void StyleSheetTest::everyPlaceholderIsFilled_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("density");
    QTest::addColumn<double>("fontScale");
    // Three samples vary brightness, density and font scale together; they do not cover every
    // combination.
    QTest::newRow("light") << false << QStringLiteral("Confortável") << 1.0;
    QTest::newRow("dark compact") << true << QStringLiteral("Compacta") << 1.2;
    QTest::newRow("light spacious") << false << QStringLiteral("Espaçosa") << 0.85;
}

void StyleSheetTest::everyPlaceholderIsFilled()
{
    QFETCH(bool, dark);
    QFETCH(QString, density);
    QFETCH(double, fontScale);
    BrandVisuals visuals;
    visuals.density = density;
    visuals.fontScale = fontScale;
    const QString sheet = themeStyleSheet(ThemeBuilder(dark, BrandPalette{}, visuals));
    // Matches a brace, a bare name and a brace with no space between, which is the form of a
    // placeholder. A rule such as "{ x: 1 }" does not match, so a hit is a name that got no value,
    // and the failure message shows it.
    const QRegularExpressionMatch leftover = QRegularExpression(QStringLiteral("\\{[A-Za-z0-9_]+\\}")).match(sheet);
    QVERIFY2(!leftover.hasMatch(), qPrintable(leftover.captured()));
    // A value or template piece that drops or adds a brace would upset the rules after it, so the
    // two counts must agree.
    QCOMPARE(sheet.count(u'{'), sheet.count(u'}'));
    QVERIFY(sheet.contains(dark ? QStringLiteral("chevron-down-dark.svg") : QStringLiteral("chevron-down-light.svg")));
}

void StyleSheetTest::sheetCarriesTheBrand()
{
    // The sheet writes colours as decimal rgba(): 0x34, 0xC7, 0x59 become 52, 199, 89, with 255
    // for full opacity.
    const BrandPalette green{QColor(0x34, 0xC7, 0x59), QColor(0x1D, 0x1D, 0x1F)};
    const QString sheet = themeStyleSheet(ThemeBuilder(false, green, BrandVisuals{}));
    QVERIFY(sheet.contains(QStringLiteral("rgba(52, 199, 89, 255)")));
    // This is the default primary, #007AFF. Finding it here would mean that a rule carries a fixed
    // colour instead of the brand's.
    QVERIFY(!sheet.contains(QStringLiteral("rgba(0, 122, 255, 255)")));
}

void StyleSheetTest::densityChangesOnlyDenseControls()
{
    BrandVisuals compact;
    compact.density = QStringLiteral("Compacta");
    const QString standardSheet = controlsStyleSheet(ThemeBuilder(false, BrandPalette{}, BrandVisuals{}));
    const QString compactSheet = controlsStyleSheet(ThemeBuilder(false, BrandPalette{}, compact));
    QVERIFY(standardSheet != compactSheet);
    // Fields and buttons keep the standard density.
    const auto block = [](const QString &sheet, const QString &selectorStart) {
        const qsizetype at = sheet.indexOf(selectorStart);
        return sheet.mid(at, sheet.indexOf(u'}', at) - at);
    };
    for (const QString &selector : {QStringLiteral("QPushButton {"), QStringLiteral("QLineEdit, QPlainTextEdit")})
        QCOMPARE(block(compactSheet, selector), block(standardSheet, selector));
    // Tabs do follow the density. Without this check, the inequality of the whole sheets would not
    // tell which control had changed.
    QVERIFY(block(compactSheet, QStringLiteral("QTabBar::tab {")) != block(standardSheet, QStringLiteral("QTabBar::tab {")));
}

void StyleSheetTest::paletteRoles_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void StyleSheetTest::paletteRoles()
{
    QFETCH(bool, dark);
    // A bright yellow primary makes the highlight text black; the default blue would make it
    // white, so the yellow shows that the text colour follows the primary.
    const ThemeBuilder builder(dark, BrandPalette{QColor(0xFF, 0xCC, 0x00), QColor(Qt::black)}, BrandVisuals{});
    const QPalette palette = themePalette(builder);
    QCOMPARE(palette.color(QPalette::Highlight), builder.tokens().primary);
    QCOMPARE(palette.color(QPalette::HighlightedText), QColor(Qt::black));
    QCOMPARE(palette.color(QPalette::Window), builder.tokens().bg);
    QCOMPARE(palette.color(QPalette::Base), builder.tokens().surface);
    QCOMPARE(palette.color(QPalette::WindowText), builder.tokens().ink);
    QCOMPARE(palette.color(QPalette::PlaceholderText), builder.tokens().muted);
    QCOMPARE(palette.color(QPalette::Mid), builder.scheme().outlineVariant);
    QCOMPARE(palette.color(QPalette::ToolTipBase), builder.scheme().inverseSurface);
    // Shared widgets tell the brightness from the window colour.
    QCOMPARE(palette.color(QPalette::Window).lightness() < 128, dark);
}

void StyleSheetTest::chipsAndSegmentsFollowTheDensity_data()
{
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("chipContent");
    QTest::addColumn<QString>("chipRadius");
    QTest::addColumn<QString>("segmentContent");
    // Chips 32 high at the standard density (content 26 inside 3 + 3), ends
    // fully rounded; segments 36 inside the 40-high track (content 28).
    QTest::newRow("standard") << QStringLiteral("Confortável") << QStringLiteral("26px") << QStringLiteral("16px")
                              << QStringLiteral("28px");
    // The content drops from 26 to 18, so the chip is 18 + 3 + 3 = 24 high and its radius is half
    // of that, 12. A radius that stayed at 16 would no longer match the height.
    QTest::newRow("compact: 8 less") << QStringLiteral("Compacta") << QStringLiteral("18px")
                                     << QStringLiteral("12px") << QStringLiteral("20px");
    // Here the chip is 30 + 3 + 3 = 36 high, which gives the radius of 18.
    QTest::newRow("spacious: 4 more") << QStringLiteral("Espaçosa") << QStringLiteral("30px")
                                      << QStringLiteral("18px") << QStringLiteral("32px");
}

void StyleSheetTest::chipsAndSegmentsFollowTheDensity()
{
    QFETCH(QString, density);
    QFETCH(QString, chipContent);
    QFETCH(QString, chipRadius);
    QFETCH(QString, segmentContent);
    BrandVisuals visuals;
    visuals.density = density;
    const QHash<QString, QString> values = themeStyleValues(ThemeBuilder(false, BrandPalette{}, visuals));
    // value() returns an empty string for an unknown key, so a renamed key fails here as well as a
    // wrong size.
    QCOMPARE(values.value(QStringLiteral("chipContent")), chipContent);
    QCOMPARE(values.value(QStringLiteral("chipRadius")), chipRadius);
    QCOMPARE(values.value(QStringLiteral("segmentContent")), segmentContent);
}

void StyleSheetTest::componentRules_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QStringList>("declarations");
    // The colours below come from this light default theme. componentRules must build its sheet
    // from the same arguments, or the expected colours would belong to another theme.
    const ThemeBuilder light(false, BrandPalette{}, BrandVisuals{});
    const QHash<QString, QString> v = themeStyleValues(light);
    // The radius of 16px is the one for the standard density, where a chip is 32 high.
    QTest::newRow("chip") << QStringLiteral("QPushButton[chip=\"true\"], QToolButton[chip=\"true\"]")
                          << QStringList{QStringLiteral("background: ") + v[QStringLiteral("fill")],
                                         QStringLiteral("border-radius: 16px"), QStringLiteral("border: none")};
    QTest::newRow("selected chip")
        << QStringLiteral("QPushButton[chip=\"true\"]:checked, QToolButton[chip=\"true\"]:checked")
        << QStringList{QStringLiteral("background: ") + v[QStringLiteral("soft")]};
    QTest::newRow("segmented track") << QStringLiteral("QFrame[segmented=\"true\"]")
                                     << QStringList{QStringLiteral("background: ") + v[QStringLiteral("fill")],
                                                    QStringLiteral("border-radius: 10px")};
    QTest::newRow("chosen segment") << QStringLiteral("QFrame[segmented=\"true\"] QPushButton:checked")
                                    << QStringList{QStringLiteral("background: ") + v[QStringLiteral("elevated")],
                                                   QStringLiteral("color: ") + v[QStringLiteral("ink")]};
    // Equal minimum and maximum widths hold the drawer at 264px whatever its content asks for.
    QTest::newRow("drawer") << QStringLiteral("QFrame[drawer=\"true\"]")
                            << QStringList{QStringLiteral("border-radius: 0px"), QStringLiteral("min-width: 264px"),
                                           QStringLiteral("max-width: 264px")};
    QTest::newRow("app bar") << QStringLiteral("QToolBar")
                             << QStringList{QStringLiteral("background: ") + v[QStringLiteral("bg")],
                                            QStringLiteral("min-height: 60px")};
    QTest::newRow("expansion header") << QStringLiteral("QAbstractButton[expansionHeader=\"true\"]")
                                      << QStringList{QStringLiteral("border-radius: 10px")};
    // The first entry is just the image's file name. Declarations are searched for as parts of the
    // rule, so the folder in front of it does not matter.
    QTest::newRow("drop-down chevron") << QStringLiteral("QComboBox[dropdown=\"true\"]::down-arrow")
                                       << QStringList{QStringLiteral("chevron-up-down-light.svg"),
                                                      QStringLiteral("width: 16px")};
    // A drop-down has no error border: only the resting and focused ones.
    QTest::newRow("drop-down in error") << QStringLiteral("QComboBox[dropdown=\"true\"][error=\"true\"]")
                                        << QStringList{QStringLiteral("border: 1px solid ")
                                                       + v[QStringLiteral("fieldEdge")]};
    // The two literals join into one selector list with a single space after the comma. ruleOf
    // searches the raw sheet, so the list must stand there on one line in this order.
    QTest::newRow("drop-down menu items")
        << QStringLiteral("QFrame#dropdownMenu QAbstractItemView::item:selected, "
                          "QFrame#dropdownMenu QAbstractItemView::item:hover")
        << QStringList{QStringLiteral("background: ") + v[QStringLiteral("primary")],
                       QStringLiteral("color: ") + v[QStringLiteral("onPrimary")]};
}

void StyleSheetTest::componentRules()
{
    QFETCH(QString, selector);
    QFETCH(QStringList, declarations);
    // Each row builds the sheet anew and looks at one rule. Extra declarations in that rule are
    // allowed; only the listed ones are required.
    const QString rule = ruleOf(themeStyleSheet(ThemeBuilder(false, BrandPalette{}, BrandVisuals{})), selector);
    QVERIFY2(!rule.isEmpty(), qPrintable(selector));
    for (const QString &declaration : declarations)
        QVERIFY2(rule.contains(declaration), qPrintable(rule + QStringLiteral(" lacks ") + declaration));
}

void StyleSheetTest::everySheetImageIsBundled_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void StyleSheetTest::everySheetImageIsBundled()
{
    QFETCH(bool, dark);
    const QString sheet = themeStyleSheet(ThemeBuilder(dark, BrandPalette{}, BrandVisuals{}));
    // Captures the path between the brackets when it starts with ":/", the prefix of Qt resources.
    // QFile::exists() can look such paths up in the resources linked into the program.
    const QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
    int images = 0;
    // next() moves the iterator on, so it must be called exactly once in each pass; the loop
    // header only counts.
    for (auto match = url.globalMatch(sheet); match.hasNext(); ++images) {
        const QString path = match.next().captured(1);
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }
    // If the pattern stopped matching, the loop would check nothing and still pass. The lower
    // limit prevents that.
    QVERIFY(images >= 3);
}

// A QCoreApplication is enough, since the tests handle strings, colours and a palette but create
// no widget.
QTEST_GUILESS_MAIN(StyleSheetTest)
#include "style_sheet_test.moc"
