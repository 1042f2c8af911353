#include "app/theme/style_template.h"
#include "app/theme/theme_builder.h"
#include "app/theme/theme_palette.h"
#include "app/theme/theme_style_sheet.h"

#include <QRegularExpression>
#include <QTest>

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
};

void StyleSheetTest::fillsPlaceholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filled");
    QTest::newRow("one value") << QStringLiteral("a { color: {ink}; }") << QStringLiteral("a { color: red; }");
    QTest::newRow("two values") << QStringLiteral("{ink}{bg}") << QStringLiteral("redwhite");
    QTest::newRow("unknown name stays") << QStringLiteral("{nope}") << QStringLiteral("{nope}");
    QTest::newRow("blocks stay") << QStringLiteral("QLabel { x: 1 }") << QStringLiteral("QLabel { x: 1 }");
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
    const QRegularExpressionMatch leftover = QRegularExpression(QStringLiteral("\\{[A-Za-z0-9_]+\\}")).match(sheet);
    QVERIFY2(!leftover.hasMatch(), qPrintable(leftover.captured()));
    QCOMPARE(sheet.count(u'{'), sheet.count(u'}'));
    QVERIFY(sheet.contains(dark ? QStringLiteral("chevron-down-dark.svg") : QStringLiteral("chevron-down-light.svg")));
}

void StyleSheetTest::sheetCarriesTheBrand()
{
    const BrandPalette green{QColor(0x34, 0xC7, 0x59), QColor(0x1D, 0x1D, 0x1F)};
    const QString sheet = themeStyleSheet(ThemeBuilder(false, green, BrandVisuals{}));
    QVERIFY(sheet.contains(QStringLiteral("rgba(52, 199, 89, 255)")));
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

QTEST_GUILESS_MAIN(StyleSheetTest)
#include "style_sheet_test.moc"
