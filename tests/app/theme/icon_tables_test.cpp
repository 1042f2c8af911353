/*
 * Checks the tables that turn menu labels and design-system code points into icon glyphs, and the
 * bundled fonts that draw them. Labels go through menuIcon with a fallback and a filled flag, code
 * points through fluentEquivalent and designSystemIcon. Some rows pin exact code points, while
 * other tests walk the whole table for properties such as style pairs and glyph coverage. The
 * fallback and the list of one-glyph labels are shared by several tests and never change.
 */
#include "app/theme/design_system_icons.h"
#include "app/theme/menu_icons.h"
#include "app/theme/theme_fonts.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QTest>

namespace {

// Handed to the menuIcon calls below, so a label missing from the table shows up as this glyph.
// The bundled regular font has to contain it too, which everyGlyphExistsInTheBundledFonts checks.
const IconGlyph fallback = fluentRegular(0xF2BC);

// The labels that use one glyph in both styles.
const QStringList oneGlyphLabels = {
    QStringLiteral("Carteira de crédito"), QStringLiteral("Análise financeira"), QStringLiteral("Aprovar crédito"),
    QStringLiteral("Reestruturação do crédito"), QStringLiteral("Empresas"), QStringLiteral("Relatórios"),
    QStringLiteral("Créditos"), QStringLiteral("Diversos"), QStringLiteral("Saldos"), QStringLiteral("Estornos"),
    QStringLiteral("Receitas"), QStringLiteral("Despesas"), QStringLiteral("Vencimentos"), QStringLiteral("A vencer"),
    QStringLiteral("Auditoria"), QStringLiteral("Sincronização"),
};

} // namespace

// The tests need no particular order: those that look into the fonts load or register them on
// their own.
class IconTablesTest : public QObject
{
    Q_OBJECT

private slots:
    void tellingRows_data();
    void tellingRows();
    void labelsInTableOrder();
    void sharedPairs_data();
    void sharedPairs();
    void singleGlyphLabels();
    void otherLabelsHaveTwoStyles();
    void unknownLabelGivesTheFallback_data();
    void unknownLabelGivesTheFallback();
    void everyGlyphExistsInTheBundledFonts();
    void designSystemEquivalents_data();
    void designSystemEquivalents();
    void unknownDesignSystemCodePoint();
    void bundledFontsRegisterTheirFamilies();
};

void IconTablesTest::tellingRows_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<uint>("regular");
    QTest::addColumn<uint>("filled");
    QTest::newRow("Início") << QStringLiteral("Início") << 0xF481u << 0xF488u;
    QTest::newRow("Simulador") << QStringLiteral("Simulador") << 0xE233u << 0xE247u;
    QTest::newRow("Clientes") << QStringLiteral("Clientes") << 0xF5A9u << 0xF5B3u;
    // This code point needs more than 16 bits, so the row fails if a glyph is ever squeezed into a
    // single QChar. Both styles share it because the label is in oneGlyphLabels.
    QTest::newRow("Relatórios beyond the basic plane") << QStringLiteral("Relatórios") << 0xF017Cu << 0xF017Cu;
    QTest::newRow("Parametrização") << QStringLiteral("Parametrização") << 0xF6AAu << 0xF6B3u;
    QTest::newRow("Definições gerais") << QStringLiteral("Definições gerais") << 0xF6AAu << 0xF6B3u;
}

void IconTablesTest::tellingRows()
{
    QFETCH(QString, label);
    QFETCH(uint, regular);
    QFETCH(uint, filled);
    const IconGlyph regularGlyph = menuIcon(label, fallback, false);
    const IconGlyph filledGlyph = menuIcon(label, fallback, true);
    QCOMPARE(uint(regularGlyph.codePoint), regular);
    QCOMPARE(uint(filledGlyph.codePoint), filled);
    QCOMPARE(regularGlyph.font, IconFont::fluentRegular);
    // A one-glyph label may take its filled icon from the regular font, so the font is checked
    // only for labels with two styles.
    if (!oneGlyphLabels.contains(label))
        QCOMPARE(filledGlyph.font, IconFont::fluentFilled);
}

// The order is part of the contract. Fixed positions at the start, middle and end catch an entry
// that is inserted, removed or moved, since an insertion before Simulador would push it from 24 to
// 25.
void IconTablesTest::labelsInTableOrder()
{
    const QStringList labels = menuLabels();
    QCOMPARE(labels.size(), qsizetype(50));
    QCOMPARE(labels.first(), QStringLiteral("Início"));
    QCOMPARE(labels.at(1), QStringLiteral("Carteira de crédito"));
    QCOMPARE(labels.at(24), QStringLiteral("Simulador"));
    QCOMPARE(labels.at(38), QStringLiteral("Parametrização"));
    QCOMPARE(labels.last(), QStringLiteral("Definições gerais"));
    // A set drops duplicates, so equal sizes mean that no label occurs twice.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
}

// The two labels of a row must give the same icon in both styles, so changing one of them means
// changing its partner.
void IconTablesTest::sharedPairs_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("portfolio and balances") << QStringLiteral("Carteira de crédito") << QStringLiteral("Saldos");
    QTest::newRow("disbursement") << QStringLiteral("Desembolso") << QStringLiteral("Desembolsos");
    QTest::newRow("letter and institution") << QStringLiteral("Carta para BM")
                                            << QStringLiteral("Definições institucionais");
    QTest::newRow("due dates") << QStringLiteral("Vencimentos") << QStringLiteral("A vencer");
    QTest::newRow("settings") << QStringLiteral("Parametrização") << QStringLiteral("Definições gerais");
}

void IconTablesTest::sharedPairs()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    for (const bool filled : {false, true})
        QCOMPARE(menuIcon(first, fallback, filled), menuIcon(second, fallback, filled));
}

void IconTablesTest::singleGlyphLabels()
{
    for (const QString &label : oneGlyphLabels) {
        // Without this check a label deleted from the table would still pass, because both calls
        // would return the same fallback.
        QVERIFY2(menuLabels().contains(label), qPrintable(label));
        QCOMPARE(menuIcon(label, fallback, true), menuIcon(label, fallback, false));
    }
}

// Together with singleGlyphLabels this splits the table in two: a label that gains or loses its
// second style has to leave or join oneGlyphLabels.
void IconTablesTest::otherLabelsHaveTwoStyles()
{
    for (const QString &label : menuLabels()) {
        if (oneGlyphLabels.contains(label))
            continue;
        QVERIFY2(menuIcon(label, fallback, true) != menuIcon(label, fallback, false), qPrintable(label));
    }
}

// Matching is exact: a different case or one trailing blank is enough to miss the table. The last
// row passes a null QString, which must end in the fallback as well.
void IconTablesTest::unknownLabelGivesTheFallback_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("lower case") << QStringLiteral("clientes");
    QTest::newRow("outside the table") << QStringLiteral("Painel");
    QTest::newRow("trailing blank") << QStringLiteral("Início ");
    QTest::newRow("empty") << QString();
}

void IconTablesTest::unknownLabelGivesTheFallback()
{
    QFETCH(QString, label);
    QCOMPARE(menuIcon(label, fallback, true), fallback);
    QCOMPARE(menuIcon(label, fallback, false), fallback);
}

void IconTablesTest::everyGlyphExistsInTheBundledFonts()
{
    // The font files are read straight from the resources, so this works without registering them
    // first. The size of 24 has no bearing on which characters a font supports.
    const QRawFont regular(QStringLiteral(":/orbalend/fonts/FluentSystemIcons-Regular.ttf"), 24);
    const QRawFont filled(QStringLiteral(":/orbalend/fonts/FluentSystemIcons-Filled.ttf"), 24);
    QVERIFY(regular.isValid());
    QVERIFY(filled.isValid());
    const auto supports = [&](const IconGlyph &glyph) {
        // The font is chosen by the glyph's own field, not by the style that was asked for, so a
        // filled entry drawn from the regular font is looked up where it really lives. The uint
        // overload matters as well: as a QChar, 0xF017C would be cut to 0x017C, a different
        // character.
        return (glyph.font == IconFont::fluentFilled ? filled : regular).supportsCharacter(uint(glyph.codePoint));
    };
    for (const MenuIconEntry &entry : menuIconTable()) {
        QVERIFY2(supports(entry.icons.regular), qPrintable(entry.label));
        QVERIFY2(supports(entry.icons.filled), qPrintable(entry.label));
    }
    // Tries the 6400 code points of the basic private use area, both ends included, and checks
    // only those that have an equivalent.
    for (char32_t codePoint = 0xE000; codePoint <= 0xF8FF; ++codePoint) {
        if (const std::optional<IconGlyph> glyph = fluentEquivalent(codePoint))
            QVERIFY2(supports(*glyph), qPrintable(QString::number(codePoint, 16)));
    }
    QVERIFY(supports(fallback));
}

void IconTablesTest::designSystemEquivalents_data()
{
    QTest::addColumn<uint>("designSystem");
    QTest::addColumn<uint>("fluent");
    QTest::newRow("search") << 0xE721u << 0xF690u;
    QTest::newRow("lock") << 0xE72Eu << 0xE790u;
    QTest::newRow("calendar") << 0xE787u << 0xE24Fu;
    QTest::newRow("check mark") << 0xE73Eu << 0xF295u;
    QTest::newRow("warning") << 0xE7BAu << 0xF86Au;
    QTest::newRow("cross") << 0xE8BBu << 0xF36Au;
    QTest::newRow("view and hide differ") << 0xE890u << 0xE5F3u;
    QTest::newRow("hide") << 0xED1Au << 0xE5F6u;
}

void IconTablesTest::designSystemEquivalents()
{
    QFETCH(uint, designSystem);
    QFETCH(uint, fluent);
    const std::optional<IconGlyph> glyph = fluentEquivalent(char32_t(designSystem));
    // QVERIFY leaves the slot on failure, so the optional is not dereferenced when it is empty.
    QVERIFY(glyph);
    QCOMPARE(glyph->font, IconFont::fluentRegular);
    QCOMPARE(uint(glyph->codePoint), fluent);
#ifndef Q_OS_WIN
    // Away from Windows the design-system icon has to be the fluent equivalent itself; on Windows
    // nothing is claimed about it.
    QCOMPARE(designSystemIcon(char32_t(designSystem)), *glyph);
#endif
}

// An unknown code point has no equivalent, yet designSystemIcon still returns a glyph from the
// regular font. It must not pass the number through, because the same number can stand for an
// unrelated picture in that font.
void IconTablesTest::unknownDesignSystemCodePoint()
{
    QVERIFY(!fluentEquivalent(0xE001));
#ifndef Q_OS_WIN
    const IconGlyph glyph = designSystemIcon(0xE001);
    QCOMPARE(glyph.font, IconFont::fluentRegular);
    QVERIFY(glyph.codePoint != 0xE001);
#endif
}

void IconTablesTest::bundledFontsRegisterTheirFamilies()
{
    const QStringList families = ThemeFonts::registerBundled();
    for (const QString &family : {QStringLiteral("FluentSystemIcons-Regular"), QStringLiteral("FluentSystemIcons-Filled"),
                                  QStringLiteral("Inter"), QStringLiteral("Manrope")}) {
        QVERIFY2(families.contains(family), qPrintable(families.join(u", ")));
        QVERIFY(QFontDatabase::families().contains(family));
    }
    // Registering again must return the same list, so callers need not track whether it has
    // already been done.
    QCOMPARE(ThemeFonts::registerBundled(), families);
    // The family a glyph reports must match the registered name exactly, or Qt would substitute
    // another font.
    QCOMPARE(fluentRegular(0xF481).fontFamily(), QStringLiteral("FluentSystemIcons-Regular"));
    QCOMPARE(fluentFilled(0xF488).fontFamily(), QStringLiteral("FluentSystemIcons-Filled"));
    // 0xF017C becomes 0xDB80 followed by 0xDD7C, so the text has two UTF-16 units but is one
    // character.
    QCOMPARE(fluentRegular(0xF017C).text().size(), qsizetype(2));   // a surrogate pair
}

// A GUI application is required here, since QRawFont and QFontDatabase depend on one.
QTEST_MAIN(IconTablesTest)
#include "icon_tables_test.moc"
