/*
 * Builds small documents in memory, lays them out and checks where the pieces landed. Documents
 * reach the layout through layOutFlows, either directly or by way of layOutBody, which puts plain
 * blocks into the test frame. The resulting PageList is read back by region: bodyItems and
 * footerOf pick placed items, and checkBodyInsideFrame compares their boxes. The tests share no
 * mutable state, so they do not depend on running order.
 */
#include "page_frame.h"

#include "doc/page_list.h"

#include <QTest>

using namespace doc;
using doc_test::framedFlow;
using doc_test::numberedTable;
using doc_test::pageFooter;

namespace {

// Has to stay equal to the header texts that numberedTable produces, because the tests recognise a
// header row by comparing the whole list.
const QStringList kHeaderRow{QStringLiteral("N.º"), QStringLiteral("Descrição"), QStringLiteral("Valor")};

PageList layOutFlows(std::vector<Flow> flows)
{
    Document document;
    document.flows = std::move(flows);
    return layOut(document);
}

// Keeps the header and footer of the default portrait frame and replaces just the blocks, so the
// page numbers and body limits are those of a real page.
PageList layOutBody(std::vector<Block> blocks)
{
    Flow flow = framedFlow();
    flow.blocks = std::move(blocks);
    return layOutFlows({flow});
}

// The pointers refer into page.items and own nothing, so the page list must outlive them. They
// keep the order of page.items, which lets tests read front() and back() as the first and last
// body piece of the page.
std::vector<const PlacedItem *> bodyItems(const Page &page)
{
    std::vector<const PlacedItem *> items;
    for (const PlacedItem &item : page.items) {
        if (item.region == Region::body)
            items.push_back(&item);
    }
    return items;
}

// Gives the first footer item, or null when the page has none.
const PlacedItem *footerOf(const Page &page)
{
    for (const PlacedItem &item : page.items) {
        if (item.region == Region::footer)
            return &item;
    }
    return nullptr;
}

// Every body piece lies between the header and the footer of its page.
void checkBodyInsideFrame(const PageList &list)
{
    // A failed QVERIFY returns from this helper and not from the test that called it, which is why
    // callers run it as their last step.
    for (const Page &page : list.pages) {
        const PlacedItem *footer = footerOf(page);
        QVERIFY(footer);
        for (const PlacedItem *item : bodyItems(page)) {
            // Vertical positions grow downwards, so a piece fits when its bottom is not below the
            // footer's top. The 0.01 absorbs rounding in the added-up heights.
            QVERIFY2(item->box.bottom() <= footer->box.top() + 0.01,
                     qPrintable(QStringLiteral("page %1: %2 runs into the footer").arg(page.number).arg(item->texts.join(u'|'))));
            QVERIFY(item->box.top() >= page.setup.margins.top());
        }
    }
}

} // namespace

class PaginationTest : public QObject
{
    Q_OBJECT

private slots:
    void longTableRepeatsItsHeaderOnEveryPage()
    {
        const int rows = 360;
        const PageList list = layOutBody({numberedTable(rows)});
        QVERIFY(list.pages.size() >= 5);
        QCOMPARE(list.overflowing, 0);
        // Runs on across pages without a reset, so a row that is lost, repeated or out of order at
        // a page break shows up as a wrong number.
        int expected = 1;
        for (const Page &page : list.pages) {
            const std::vector<const PlacedItem *> items = bodyItems(page);
            // A header and at least one row: this also makes front() valid below.
            QVERIFY(items.size() >= 2);
            QCOMPARE(items.front()->texts, kHeaderRow);
            for (size_t i = 1; i < items.size(); ++i) {
                // The header is there once per page, then the rows in order without a gap.
                QCOMPARE(items[i]->texts.value(1), QStringLiteral("Linha %1").arg(expected));
                // For i = 1 the previous item is the header, so this also proves that the first
                // row sits directly under it.
                QCOMPARE(items[i]->box.top(), items[i - 1]->box.bottom());
                ++expected;
            }
        }
        // The counter has moved one past the last row: 361 after 360 rows.
        QCOMPARE(expected, rows + 1);
        checkBodyInsideFrame(list);
    }

    void aCentredTableRepeatsItsHeaderWhereItsRowsAre()
    {
        Table spec;
        spec.columns = {{ColumnWidth::natural()}, {ColumnWidth::natural()}};
        spec.header = TableRow{textCells({QStringLiteral("N.º"), QStringLiteral("Valor")}, TextStyle{8, true}), std::nullopt};
        for (int i = 1; i <= 150; ++i)
            spec.rows.push_back(TableRow{textCells({QString::number(i), QStringLiteral("%1,00 MT").arg(i)}, TextStyle{8}),
                                         std::nullopt});
        // Without filling the width the table is as wide as its natural columns need, which leaves
        // space at the sides for the centring to act on.
        spec.fillWidth = false;
        const PageList list = layOutBody({column({table(spec)}, Qt::AlignHCenter)});
        QVERIFY(list.pages.size() >= 2);
        for (const Page &page : list.pages) {
            const std::vector<const PlacedItem *> items = bodyItems(page);
            QCOMPARE(items.front()->texts, (QStringList{QStringLiteral("N.º"), QStringLiteral("Valor")}));
            QVERIFY(items.front()->box.left() > 100);   // centred, not at the margin
            // The header and the last row of the same page share a left edge, so the repeated
            // header was shifted along with its rows.
            QCOMPARE(items.front()->box.left(), items.back()->box.left());
        }
    }

    void everyPageKnowsItsNumberAndTheCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("one page") << 3;
        QTest::newRow("just over one page") << 62;
        QTest::newRow("many pages") << 360;
    }

    void everyPageKnowsItsNumberAndTheCount()
    {
        QFETCH(int, rows);
        const PageList list = layOutBody({numberedTable(rows)});
        // The cast gives both sides of QCOMPARE the same type, which the macro requires.
        const int count = int(list.pages.size());
        for (const Page &page : list.pages) {
            QCOMPARE(page.count, count);
            QCOMPARE(page.texts(Region::footer), QStringList{pageFooter(page.number, count)});
        }
        // Excludes the row with 3 table rows, which may fit on one page; 62 and 360 must both
        // spill over.
        if (rows > 60)
            QVERIFY(count > 1);
    }

    void pagesAreCountedOverEveryFlow()
    {
        Flow contract = framedFlow();
        contract.blocks = {numberedTable(90)};
        Flow annex = framedFlow(PageSetup::a4Landscape());
        annex.blocks = {paragraph(QStringLiteral("Anexo I")), numberedTable(10)};
        const PageList list = layOutFlows({contract, annex});

        // The 90 rows need at least two pages, as 62 already do, and the annex adds its own.
        QVERIFY(list.pages.size() >= 3);
        const Page &last = list.pages.back();
        // Flow indexes start at 0, so 1 is the annex. Passing this check also guarantees that the
        // search below finds a page before its result is dereferenced.
        QCOMPARE(last.flowIndex, 1);
        // The second flow opens a page of its own, in its own format.
        const Page &firstOfAnnex = *std::find_if(list.pages.begin(), list.pages.end(),
                                                 [](const Page &page) { return page.flowIndex == 1; });
        QCOMPARE(bodyItems(firstOfAnnex).front()->texts, QStringList{QStringLiteral("Anexo I")});
        // toSize rounds to whole points, so fractions in the page size do not matter here. Width
        // and height are swapped between the two flows.
        QCOMPARE(firstOfAnnex.setup.size().toSize(), QSize(842, 595));
        QCOMPARE(list.pages.front().setup.size().toSize(), QSize(595, 842));
        for (const Page &page : list.pages)
            QCOMPARE(page.texts(Region::footer), QStringList{pageFooter(page.number, int(list.pages.size()))});
    }

    void theFirstPageHeaderMayDifferFromTheOthers()
    {
        const PageList list = layOutBody({numberedTable(120)});
        QVERIFY(list.pages.size() >= 2);
        QVERIFY(list.pages[0].texts(Region::header).contains(QStringLiteral("Instituição de Teste")));
        QVERIFY(!list.pages[1].texts(Region::header).contains(QStringLiteral("Instituição de Teste")));
        // The body starts under the header of its own page.
        QVERIFY(bodyItems(list.pages[0]).front()->box.top() > bodyItems(list.pages[1]).front()->box.top());
        checkBodyInsideFrame(list);
    }

    void keepTogetherGroupsAreNeverSplit_data()
    {
        QTest::addColumn<qreal>("before");
        // Steps from 0 to 759 in 34 rows, so the group starts at many heights, from the top of the
        // page down to where it no longer fits.
        for (qreal before = 0; before < 760; before += 23)
            QTest::newRow(qPrintable(QStringLiteral("%1 pt before").arg(before))) << before;
    }

    void keepTogetherGroupsAreNeverSplit()
    {
        QFETCH(qreal, before);
        std::vector<Block> lines;
        for (int i = 1; i <= 6; ++i)
            lines.push_back(paragraph(QStringLiteral("Cláusula linha %1").arg(i), TextStyle{10}));
        const PageList list = layOutBody({spacer(before), paragraph(QStringLiteral("Antes")), keepTogether(lines),
                                          paragraph(QStringLiteral("Depois"))});
        // Minus one means that the group has not been seen yet. A second page holding some of its
        // lines fails the comparison in the loop, and a value still negative afterwards means the
        // group was never placed.
        int pageOfGroup = -1;
        for (const Page &page : list.pages) {
            const QStringList texts = page.texts(Region::body);
            const qsizetype present = texts.filter(QStringLiteral("Cláusula linha")).size();
            if (present == 0)
                continue;
            // All six lines or none: a page with, say, four of them would mean a split.
            QCOMPARE(present, 6);
            QCOMPARE(pageOfGroup, -1);
            pageOfGroup = page.number;
        }
        QVERIFY(pageOfGroup > 0);
        // The group moves on only when it does not fit where it would start.
        const PlacedItem *antes = nullptr;
        for (const PlacedItem *item : bodyItems(list.pages.front())) {
            if (item->texts == QStringList{QStringLiteral("Antes")})
                antes = item;
        }
        // With a large spacer "Antes" itself may leave the first page. Then antes stays null and
        // there is no starting point from which to measure the room.
        if (antes && pageOfGroup == 2) {
            qreal groupHeight = 0;
            for (const PlacedItem *item : bodyItems(list.pages[1])) {
                if (item->texts.value(0).startsWith(QStringLiteral("Cláusula linha")))
                    groupHeight += item->box.height();
            }
            // The free height between the end of "Antes" and the footer. It has to be smaller than
            // the summed line heights, otherwise the group was moved without need.
            const qreal room = footerOf(list.pages.front())->box.top() - antes->box.bottom();
            QVERIFY(room < groupHeight);
        }
        checkBodyInsideFrame(list);
    }

    void aGroupTallerThanAPageBreaksBetweenItsPieces()
    {
        std::vector<Block> lines;
        for (int i = 1; i <= 150; ++i)
            lines.push_back(paragraph(QStringLiteral("Linha longa %1").arg(i)));
        const PageList list = layOutBody({keepTogether(lines)});
        QVERIFY(list.pages.size() >= 2);
        // Breaking between the paragraphs is the accepted way out for an oversized group, so it
        // must not be counted as overflow.
        QCOMPARE(list.overflowing, 0);
        QStringList all;
        for (const Page &page : list.pages)
            all += page.texts(Region::body);
        // One text for each paragraph over all pages together, so the breaks neither dropped nor
        // repeated a line.
        QCOMPARE(all.size(), 150);
        QCOMPARE(all.back(), QStringLiteral("Linha longa 150"));
        checkBodyInsideFrame(list);
    }

    void aTableHeaderNeverEndsAPageAlone_data()
    {
        QTest::addColumn<qreal>("before");
        // Moves the table down in steps of 3 points, from 600 to 699, so that the header row meets
        // the bottom of the page at different offsets.
        for (qreal before = 600; before < 700; before += 3)
            QTest::newRow(qPrintable(QStringLiteral("%1 pt before").arg(before))) << before;
    }

    void aTableHeaderNeverEndsAPageAlone()
    {
        QFETCH(qreal, before);
        const PageList list = layOutBody({spacer(before), numberedTable(5)});
        for (const Page &page : list.pages) {
            const std::vector<const PlacedItem *> items = bodyItems(page);
            QVERIFY(!items.empty());
            // The last body piece of a page may be a data row but not the header, which has to
            // move on together with its first row.
            QVERIFY(items.back()->texts != kHeaderRow);
        }
        // Counts data rows over all pages, since moving the header must not lose one or print it
        // twice.
        int rows = 0;
        for (const Page &page : list.pages)
            rows += int(page.texts(Region::body).filter(QStringLiteral("Linha ")).size());
        QCOMPARE(rows, 5);
    }

    void spacingDoesNotOpenAContinuationPage()
    {
        std::vector<Block> blocks;
        for (int i = 1; i <= 120; ++i) {
            blocks.push_back(paragraph(QStringLiteral("Parágrafo %1").arg(i)));
            blocks.push_back(spacer(9));
        }
        const PageList list = layOutBody(blocks);
        QVERIFY(list.pages.size() >= 2);
        // The first body piece on a page must carry text, so a gap that falls on a page break is
        // not carried over to the next page.
        for (const Page &page : list.pages)
            QVERIFY(!bodyItems(page).front()->texts.isEmpty());
    }

    void aLongParagraphBreaksBetweenLines()
    {
        QString text;
        for (int i = 1; i <= 900; ++i)
            text += QStringLiteral("palavra%1 ").arg(i);
        const PageList list = layOutBody({paragraph(text.trimmed(), TextStyle{12}.withAlignment(Qt::AlignJustify))});
        QVERIFY(list.pages.size() >= 2);
        QStringList words;
        for (const Page &page : list.pages) {
            // Counting words instead of lines keeps the check independent of where the font makes
            // the lines wrap.
            for (const QString &line : page.texts(Region::body))
                words += line.split(u' ', Qt::SkipEmptyParts);
        }
        QCOMPARE(words.size(), 900);
        QCOMPARE(words.back(), QStringLiteral("palavra900"));
        checkBodyInsideFrame(list);
    }

    void aRowTallerThanAPageIsCountedAndLayoutEnds()
    {
        QString huge;
        // 400 lines in a single cell are more than an A4 page can hold, and the row has no inner
        // piece boundary like that of a group.
        for (int i = 0; i < 400; ++i)
            huge += QStringLiteral("linha\n");
        Table spec;
        spec.columns = {{ColumnWidth::proportional(1)}};
        spec.rows = {TableRow{{paragraph(huge)}, std::nullopt}, TableRow{{paragraph(QStringLiteral("fim"))}, std::nullopt}};
        const PageList list = layOutBody({paragraph(QStringLiteral("início")), table(spec)});
        // Just the huge row is counted. Finding "fim" as the last text proves that layout went on
        // to the row after it.
        QCOMPARE(list.overflowing, 1);
        QCOMPARE(list.pages.back().texts(Region::body).back(), QStringLiteral("fim"));
    }

    void emptyDocumentHasOnePagePerFlow()
    {
        // A flow without blocks still yields a page with its footer, numbered 1 of 1.
        const PageList list = layOutFlows({framedFlow()});
        QCOMPARE(list.pages.size(), size_t(1));
        QCOMPARE(list.pages.front().texts(Region::footer), QStringList{pageFooter(1, 1)});
    }

    void backgroundsSpanTheWholePage()
    {
        Flow flow = framedFlow();
        // The callback reads the page number from its context, so the text differs from page to
        // page; the last check relies on that.
        flow.background = [](const PageContext &context) {
            return stack({Positioned{paragraph(QStringLiteral("fundo %1").arg(context.pageNumber)), Qt::AlignCenter, {}, 100.0}},
                         PageSetup{}.size().height());
        };
        flow.blocks = {numberedTable(100)};
        const PageList list = layOutFlows({flow});
        for (const Page &page : list.pages) {
            // The background comes first in the item list, ahead of the header, body and footer.
            QCOMPARE(page.items.front().region, Region::background);
            QCOMPARE(page.items.front().box, QRectF(QPointF(0, 0), page.setup.size()));
            QCOMPARE(page.texts(Region::background), QStringList{QStringLiteral("fundo %1").arg(page.number)});
        }
    }
};

// Creates a GUI application object, without which layOut throws StateError.
QTEST_MAIN(PaginationTest)
#include "pagination_test.moc"
