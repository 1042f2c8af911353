/*
 * Checks the plain data and functions behind two appearance editors, without creating a widget.
 * Palette presets are compared with their exact colour lists and with the options of the "palette"
 * field in the schema, which must agree in names and order. For the icon colours, the tests follow
 * the text of the setting into rows, back into text, and on to the row that is proposed next. The
 * last test fixes the width at which such a row fits on one line.
 */
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/fields/icon_color_rows.h"
#include "features/settings/presentation/fields/icon_colors_editor.h"
#include "features/settings/presentation/fields/palette_presets.h"

#include <QTest>

using ColorList = QList<std::pair<QString, QString>>;
// The alias is needed here: the comma inside std::pair<QString, QString> would otherwise split the
// macro's argument. The registration lets the type travel through the test table as a QVariant.
Q_DECLARE_METATYPE(ColorList)
Q_DECLARE_METATYPE(QList<IconColorRow>)

namespace {

// Pairs the values with setting keys by position, so the order of the arguments carries the
// meaning: the fourth value is the menu colour, the fifth and sixth are the gradient's start and
// end. Four values stop before the gradient. At most six may be passed, one for each entry in
// keys.
ColorList colors(std::initializer_list<const char *> values)
{
    static const char *const keys[] = {"primaryColor", "secondaryColor", "accentColor", "sidebarColor",
                                       "sidebarGradientStartColor", "sidebarGradientEndColor"};
    ColorList list;
    int index = 0;
    for (const char *value : values) {
        // Latin-1 is enough here, since the keys and the hex colours are plain ASCII.
        list.append({QString::fromLatin1(keys[index]), QString::fromLatin1(value)});
        ++index;
    }
    return list;
}

} // namespace

class PaletteAndIconRowsTest : public QObject
{
    Q_OBJECT

private slots:
    // Presets come in two sizes. The first four rows set six colours, gradient included; the other
    // seven set four and say nothing about the gradient.
    void eachPaletteSetsExactlyItsColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ColorList>("expected");
        QTest::newRow("Apple · Azul") << QStringLiteral("Apple · Azul")
                                      << colors({"#007AFF", "#1C1C1E", "#5856D6", "#007AFF", "#007AFF", "#5856D6"});
        QTest::newRow("Apple · Verde") << QStringLiteral("Apple · Verde")
                                       << colors({"#34C759", "#1C1C1E", "#30B0C7", "#248A3D", "#34C759", "#30B0C7"});
        QTest::newRow("Apple · Laranja") << QStringLiteral("Apple · Laranja")
                                         << colors({"#FF9500", "#1C1C1E", "#FF2D55", "#C93400", "#FF9500", "#FF2D55"});
        // In the three rows above, the gradient runs from the primary to the accent colour. Here
        // it runs from #3A3A3C to the menu colour #1C1C1E, so the gradient cannot be derived from
        // primary and accent.
        QTest::newRow("Apple · Grafite: six, with its own gradient")
            << QStringLiteral("Apple · Grafite")
            << colors({"#8E8E93", "#1C1C1E", "#007AFF", "#1C1C1E", "#3A3A3C", "#1C1C1E"});
        QTest::newRow("Orbalend") << QStringLiteral("Orbalend") << colors({"#007AFF", "#1D1D1F", "#FF9500", "#007AFF"});
        QTest::newRow("Oceano: four, no gradient")
            << QStringLiteral("Oceano") << colors({"#0A66C2", "#0B1F33", "#00B4D8", "#0A66C2"});
        QTest::newRow("Floresta") << QStringLiteral("Floresta") << colors({"#1E7F4F", "#14281D", "#F2C94C", "#1E7F4F"});
        QTest::newRow("Terracota") << QStringLiteral("Terracota")
                                   << colors({"#C4553A", "#3B1F17", "#E9B44C", "#9C4A35"});
        QTest::newRow("Ameixa") << QStringLiteral("Ameixa") << colors({"#6B2E7E", "#24122B", "#FF6B9A", "#6B2E7E"});
        QTest::newRow("Meia-noite") << QStringLiteral("Meia-noite")
                                    << colors({"#3B5BDB", "#0B1220", "#FAB005", "#1B2A4A"});
        QTest::newRow("Moçambique") << QStringLiteral("Moçambique")
                                    << colors({"#009A44", "#111111", "#FCE100", "#009A44"});
    }
    void eachPaletteSetsExactlyItsColours()
    {
        QFETCH(QString, name);
        QFETCH(ColorList, expected);
        const PalettePreset *palette = findPalettePreset(name);
        QVERIFY(palette);
        // The comparison covers keys, values, order and length. A preset that gained a gradient
        // pair would fail even with its first four colours right.
        QCOMPARE(palette->colors, expected);
    }

    // The custom entry is an option of the setting but not a preset, so looking it up gives null
    // and there are no colours to store.
    void customSetsNothing()
    {
        QVERIFY(!findPalettePreset(QStringLiteral("Personalizada")));
        // Preset names must match in case; the lower-case spelling finds nothing.
        QVERIFY(!findPalettePreset(QStringLiteral("apple · azul")));
    }

    // The drop-down offers what the presets know, in the same order.
    void theSettingOffersCustomThenEveryPalette()
    {
        const SettingField *palette = findSettingField(QStringLiteral("palette"));
        QVERIFY(palette);
        // The custom entry has no preset, so it is put in front by hand before the preset names
        // are added. A preset added in one place and not in the other fails the comparison.
        QStringList names{QStringLiteral("Personalizada")};
        for (const PalettePreset &preset : palettePresets())
            names.append(preset.name);
        QCOMPARE(palette->options, names);
    }

    // The text holds "label=colour" entries separated by semicolons. The rows show what is
    // dropped, what is trimmed and what is kept as it stands.
    void parseIconColors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<IconColorRow>>("rows");
        QTest::newRow("two rows") << QStringLiteral("Clientes=#FF3B30; Simulador=#34C759")
                                  << QList<IconColorRow>{{QStringLiteral("Clientes"), QStringLiteral("#FF3B30")},
                                                         {QStringLiteral("Simulador"), QStringLiteral("#34C759")}};
        // Four pieces go in and two rows come out. "Cobranças" has no equals sign and "=#000000"
        // has no label, so both are dropped; "Simulador=" has a label and stays, with an empty
        // colour.
        QTest::newRow("blanks, no equals sign, empty label, empty colour")
            << QStringLiteral(" Clientes = #FF3B30 ;Cobranças; =#000000; Simulador=")
            << QList<IconColorRow>{{QStringLiteral("Clientes"), QStringLiteral("#FF3B30")},
                                   {QStringLiteral("Simulador"), QString()}};
        // With two equals signs the middle part is lost: "A=B=#123456" gives label A and colour
        // #123456.
        QTest::newRow("label before the first, colour after the last equals sign")
            << QStringLiteral("A=B=#123456") << QList<IconColorRow>{{QStringLiteral("A"), QStringLiteral("#123456")}};
        // Parsing neither merges nor validates: both entries for the same label survive in order,
        // and "verde" is passed on although it is no hex colour.
        QTest::newRow("repeated labels stay, colours not judged")
            << QStringLiteral("Início=#FF0000;Início=verde")
            << QList<IconColorRow>{{QStringLiteral("Início"), QStringLiteral("#FF0000")},
                                   {QStringLiteral("Início"), QStringLiteral("verde")}};
        QTest::newRow("empty") << QString() << QList<IconColorRow>{};
    }
    void parseIconColors()
    {
        QFETCH(QString, text);
        QFETCH(QList<IconColorRow>, rows);
        QCOMPARE(parseIconColorRows(text), rows);
    }

    // Entries are joined with a semicolon and a blank, with nothing after the last one, and no
    // rows give an empty text.
    void formatIconColors()
    {
        QCOMPARE(formatIconColorRows({{QStringLiteral("Clientes"), QStringLiteral("#FF3B30")},
                                      {QStringLiteral("Simulador"), QStringLiteral("#34C759")}}),
                 QStringLiteral("Clientes=#FF3B30; Simulador=#34C759"));
        QCOMPARE(formatIconColorRows({}), QString());
        // Reading back what was written gives the same rows.
        const QList<IconColorRow> rows{{QStringLiteral("Início"), QStringLiteral("#FF0000")},
                                       {QStringLiteral("Simulador"), QString()}};
        // The row with an empty colour matters here: it is written as "Simulador=" and must
        // survive parsing, or a row without a colour would vanish when read back.
        QCOMPARE(parseIconColorRows(formatIconColorRows(rows)), rows);
    }

    // The proposal is the first menu label that no row uses yet. Menu order decides, not the order
    // of the rows.
    void nextRow_data()
    {
        QTest::addColumn<QList<IconColorRow>>("rows");
        QTest::addColumn<QString>("label");
        const QString blue = QStringLiteral("#007AFF");
        QTest::newRow("none used") << QList<IconColorRow>{} << QStringLiteral("Início");
        QTest::newRow("first used") << QList<IconColorRow>{{QStringLiteral("Início"), blue}}
                                    << QStringLiteral("Clientes");
        // "Outro" is not in the menu, so all three menu labels still count as free and the first
        // is proposed.
        QTest::newRow("a label outside the menu counts for nothing")
            << QList<IconColorRow>{{QStringLiteral("Outro"), blue}} << QStringLiteral("Início");
        // With no free label left, the choice falls back to the first one. That makes a repeated
        // label, which parseIconColorRows() keeps.
        QTest::newRow("every label used") << QList<IconColorRow>{{QStringLiteral("Início"), blue},
                                                                 {QStringLiteral("Clientes"), blue},
                                                                 {QStringLiteral("Simulador"), blue}}
                                          << QStringLiteral("Início");
    }
    void nextRow()
    {
        QFETCH(QList<IconColorRow>, rows);
        QFETCH(QString, label);
        const QStringList menu{QStringLiteral("Início"), QStringLiteral("Clientes"), QStringLiteral("Simulador")};
        // The proposed colour is #007AFF in all rows of the table. The parentheses protect the
        // comma in the braces from the macro.
        QCOMPARE(nextIconColorRow(rows, menu), (IconColorRow{label, QStringLiteral("#007AFF")}));
    }

    // The limit is inclusive: 459 still breaks the row, 460 no longer does.
    void aRowStandsOnOneLineFrom460_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("narrow") << 320 << false;
        QTest::newRow("just below") << 459 << false;
        QTest::newRow("460") << 460 << true;
        QTest::newRow("wide") << 900 << true;
    }
    void aRowStandsOnOneLineFrom460()
    {
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        // Called on the class with just a width, so the rule can be tested without building the
        // editor.
        QCOMPARE(IconColorsEditor::isOneLine(width), oneLine);
    }
};

// No GUI application is started, so a test that creates a widget does not belong in this class.
QTEST_GUILESS_MAIN(PaletteAndIconRowsTest)
#include "palette_and_icon_rows_test.moc"
