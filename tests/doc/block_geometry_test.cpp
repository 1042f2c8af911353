/*
 * Lays out small documents and checks the boxes and texts that come out. Each test builds blocks,
 * passes them through bodyOf, which makes a one-flow document and gathers the placed items of its
 * pages, and then mostly reads the first item. Widths are judged against the A4 text width, in
 * points. Heights depend on the font in use, so they are compared between two layouts instead of
 * with fixed numbers, except where the block sets its own size.
 */
#include "doc/page_list.h"

#include <QTest>

using namespace doc;

namespace {

// The text width of A4 upright (595.28 pt) with 38 pt margins.
const qreal kTextWidth = PageSetup::a4Portrait().size().width() - 76;

// Returns the items in page order as one list, so the tests need not know where a page ends. The
// blocks are taken by value and moved into the flow.
std::vector<PlacedItem> bodyOf(std::vector<Block> blocks, PageSetup setup = {})
{
    Document document;
    Flow flow;
    flow.page = setup;
    flow.blocks = std::move(blocks);
    document.flows = {flow};
    const PageList list = layOut(document);
    std::vector<PlacedItem> items;
    for (const Page &page : list.pages) {
        for (const PlacedItem &item : page.items)
            items.push_back(item);
    }
    return items;
}

// Only the pixel size matters to the fitting. The fill is there because a new QImage starts with
// undefined pixels.
CheckedImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return CheckedImage::fromTrusted(image);
}

// Builds a table of a single row, with one column for each width; the cells are expected to match
// the columns in number and order.
Table textTable(const std::vector<ColumnWidth> &widths, const QStringList &cells, bool fill)
{
    Table spec;
    for (const ColumnWidth &width : widths)
        spec.columns.push_back({width});
    spec.rows = {TableRow{textCells(cells, TextStyle{8}), std::nullopt}};
    spec.fillWidth = fill;
    return spec;
}

} // namespace

class BlockGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void tablesSpanTheTextWidthWhenAskedTo()
    {
        const QStringList cells{QStringLiteral("Capital"), QStringLiteral("1.234,56 MT")};
        const auto filled = bodyOf({table(textTable({ColumnWidth::natural(), ColumnWidth::natural()}, cells, true))});
        QCOMPARE(filled.front().box.width(), kTextWidth);
        const auto natural = bodyOf({table(textTable({ColumnWidth::natural(), ColumnWidth::natural()}, cells, false))});
        // The same columns without filling stay as wide as their text, far below the 519.28 pt of
        // the text width.
        QVERIFY(natural.front().box.width() < 150);
        // Natural widths never wrap the text they were measured from.
        QCOMPARE(natural.front().box.height(), filled.front().box.height());
        const auto fixed = bodyOf({table(textTable({ColumnWidth::fixed(34), ColumnWidth::fixed(100)}, cells, true))});
        // Fixed columns are not stretched even when filling is asked for: 34 + 100 = 134.
        QCOMPARE(fixed.front().box.width(), qreal(134));
    }

    void aNarrowColumnWrapsItsTextAndTheRowGrows()
    {
        const QStringList cells{QStringLiteral("uma descrição bastante comprida que não cabe"), QStringLiteral("x")};
        // The proportional column takes what the fixed one leaves: 519.28 - 20 = 499.28 pt.
        const auto wide = bodyOf({table(textTable({ColumnWidth::proportional(1), ColumnWidth::fixed(20)}, cells, true))});
        const auto narrow = bodyOf({table(textTable({ColumnWidth::fixed(60), ColumnWidth::fixed(20)}, cells, true))});
        // The same text in 60 pt needs more lines, and the row's height must follow its tallest
        // cell.
        QVERIFY(narrow.front().box.height() > 2 * wide.front().box.height());
        QCOMPARE(narrow.front().texts, cells);   // the cell's whole text, once
    }

    void imagesAreFittedWithTheirProportions_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("boxWidth");
        QTest::addColumn<std::optional<qreal>>("boxHeight");
        QTest::addColumn<QSizeF>("size");
        // The tighter side sets the scale: 70 / 200 = 0.35 against 70 / 100 = 0.7, so 200 by 100
        // becomes 70 by 35.
        QTest::newRow("wide into a square") << QSize(200, 100) << qreal(70) << std::optional<qreal>(70) << QSizeF(70, 35);
        QTest::newRow("tall into a square") << QSize(100, 200) << qreal(70) << std::optional<qreal>(70) << QSizeF(35, 70);
        // Fitting also enlarges: 65 / 10 = 6.5 on both sides.
        QTest::newRow("small is scaled up") << QSize(10, 10) << qreal(65) << std::optional<qreal>(65) << QSizeF(65, 65);
        // An empty optional means no height limit, so 344 / 100 = 3.44 alone gives 50 * 3.44 =
        // 172.
        QTest::newRow("width alone bounds it") << QSize(100, 50) << qreal(344) << std::optional<qreal>() << QSizeF(344, 172);
    }

    void imagesAreFittedWithTheirProportions()
    {
        QFETCH(QSize, pixels);
        QFETCH(qreal, boxWidth);
        QFETCH(std::optional<qreal>, boxHeight);
        QFETCH(QSizeF, size);
        const auto items = bodyOf({column({image(picture(pixels.width(), pixels.height()), boxWidth, boxHeight)},
                                          Qt::AlignHCenter)});
        QCOMPARE(items.front().box.size(), size);
        // Centred in the text width.
        QCOMPARE(items.front().box.center().x(), 38 + kTextWidth / 2);
    }

    void rowsShareTheirWidth()
    {
        const auto items = bodyOf({row({RowCell{paragraph(QStringLiteral("Pelo Primeiro Outorgante"))},
                                        RowCell{paragraph(QStringLiteral("O Segundo Outorgante"))}},
                                       48)});
        // Both cells come out as one placed item, with their texts in cell order.
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(items.front().box.width(), kTextWidth);
        QCOMPARE(items.front().texts, (QStringList{QStringLiteral("Pelo Primeiro Outorgante"),
                                                   QStringLiteral("O Segundo Outorgante")}));
    }

    void stacksKeepTheirSizeWhateverTheyHold()
    {
        const auto items = bodyOf({column({stack({Positioned{image(picture(300, 300), 65, 65), Qt::AlignHCenter | Qt::AlignTop},
                                                  Positioned{image(picture(400, 100), 110, 50), Qt::AlignHCenter | Qt::AlignBottom,
                                                             QPointF(0, -6)}},
                                                 148, 280, true)},
                                          Qt::AlignHCenter)});
        // The stack's own size counts, not that of its pictures, which are fitted to 65 by 65 and
        // 110 by 27.5. Height is given before width, so 148, 280 comes out as 280 wide and 148
        // high.
        QCOMPARE(items.front().box.size(), QSizeF(280, 148));
        // Centring leaves (519.28 - 280) / 2 = 119.64 on the left, after the margin of 38.
        QCOMPARE(items.front().box.left(), 38 + (kTextWidth - 280) / 2);
    }

    void wrapsPutWhatDoesNotFitOnAFurtherRun()
    {
        std::vector<Block> texts;
        for (int i = 1; i <= 12; ++i)
            texts.push_back(paragraph(QStringLiteral("Informação número %1").arg(i), TextStyle{9}));
        const auto items = bodyOf({wrap(texts, 18, 5)});
        QVERIFY(items.size() >= 3);   // runs are pieces of their own
        qsizetype total = 0;
        for (const PlacedItem &item : items) {
            // No run may hold all twelve, or nothing would have been wrapped.
            QVERIFY(item.texts.size() < 12);
            total += item.texts.size();
        }
        // Adding up the runs shows that no text was lost or placed twice at a break.
        QCOMPARE(total, 12);
        QCOMPARE(items.front().texts.front(), QStringLiteral("Informação número 1"));
    }

    void boxesAddTheirInnerSpace()
    {
        const auto bare = bodyOf({paragraph(QStringLiteral("Período: 01/01/2027 a 31/01/2027"), TextStyle{9})});
        const auto boxed = bodyOf({box(paragraph(QStringLiteral("Período: 01/01/2027 a 31/01/2027"), TextStyle{9}),
                                       BoxStyle{QColor(0xF5, 0xF5, 0xF5), Line{1, QColor(0xE0, 0xE0, 0xE0)}, 4, Edges::all(10)})});
        // Ten above and ten below make 20. The border of 1 adds nothing to the height.
        QCOMPARE(boxed.front().box.height(), bare.front().box.height() + 20);
        QCOMPARE(boxed.front().box.width(), kTextWidth);
        QCOMPARE(boxed.front().texts, bare.front().texts);
    }

    void landscapePagesAreWider()
    {
        const auto items = bodyOf({table(textTable({ColumnWidth::proportional(1)}, {QStringLiteral("a")}, true))},
                                  PageSetup::a4Landscape());
        // Turning the page keeps the margins: 841.89 - 76 = 765.89 pt for the text.
        QCOMPARE(items.front().box.width(), PageSetup::a4Landscape().size().width() - 76);
        // A4 is 210 by 297 mm, and in points neither side is a round number, so a small tolerance
        // is allowed.
        QVERIFY(qAbs(PageSetup::a4Landscape().size().width() - 841.89) < 0.01);
        QVERIFY(qAbs(PageSetup::a4Landscape().size().height() - 595.28) < 0.01);
    }
};

// Supplies main() with an application object, which fonts and text layout need. The moc file is
// included below it because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(BlockGeometryTest)
#include "block_geometry_test.moc"
