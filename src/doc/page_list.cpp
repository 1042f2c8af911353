/*
 * Distributes the blocks of a document over numbered pages. layOut() cuts each flow into slices
 * once, then lets a Paginator fill pages with them under an assumed page count, and repeats this
 * until the assumption matches the result. Headers and footers are merely measured in that phase;
 * decorate() builds them for good, adds the backgrounds and puts each page's items in drawing
 * order. All steps share one Measure, so the heights agree.
 */
#include "doc/page_list.h"

#include "doc/block_node.h"

#include <QPageSize>
#include <deque>

namespace doc {

QSizeF PageSetup::size() const
{
    // From millimetres: QPageSize's own point size of A4 is rounded to 595 × 842.
    const QSizeF upright = QPageSize(QPageSize::A4).size(QPageSize::Millimeter) * (72.0 / 25.4);
    return orientation == QPageLayout::Landscape ? upright.transposed() : upright;
}

QStringList Page::texts(Region region) const
{
    QStringList all;
    for (const PlacedItem &item : items) {
        if (item.region == region)
            all += item.texts;
    }
    return all;
}

// The texts come in item order, which on a finished page is background, header, body, footer.
QStringList Page::texts() const
{
    QStringList all;
    for (const PlacedItem &item : items)
        all += item.texts;
    return all;
}

namespace {

// Absorbs rounding in summed heights, so a slice that exactly fills the page is not pushed to the
// next one.
constexpr qreal tolerance = 0.001;

qreal contentWidth(const PageSetup &setup)
{
    return setup.size().width() - setup.margins.left() - setup.margins.right();
}

// A missing builder and a builder that gives no block both end as null, which heightOf() counts as
// zero height.
FragmentPtr pagePiece(const Measure &measure, const PageBlock &build, const PageContext &context, qreal width)
{
    if (!build)
        return nullptr;
    const Block block = build(context);
    return block ? block->fragment(measure, width) : nullptr;
}

qreal heightOf(const FragmentPtr &piece)
{
    return piece ? piece->size.height() : 0;
}

qreal heightOf(const Slice &slice)
{
    return slice.fragment->size.height();
}

class Paginator
{
public:
    Paginator(const Measure &measure, int pageCountGuess) : m_measure(measure), m_guess(pageCountGuess) {}

    // Appends the pages of one flow to `out`. The slices are copied into a queue because
    // pagination removes them and may put the parts of a group in their place, while `body` is
    // needed again for the next attempt.
    void addFlow(const Flow &flow, int flowIndex, const std::vector<Slice> &body, PageList &out)
    {
        const PageSetup &setup = flow.page;
        const QSizeF pageSize = setup.size();
        const qreal width = contentWidth(setup);
        std::deque<Slice> queue(body.begin(), body.end());
        int pageInFlow = 1;
        // The body runs before the test, so a flow without blocks still gives one page with its
        // header and footer.
        do {
            const int number = int(out.pages.size()) + 1;
            const PageContext context{number, m_guess, flowIndex, pageInFlow};
            const qreal headerHeight = heightOf(pagePiece(m_measure, flow.header, context, width));
            const qreal footerHeight = heightOf(pagePiece(m_measure, flow.footer, context, width));
            const qreal top = setup.margins.top() + headerHeight;
            // On upright A4 with 38 point margins, a header of 120 and a footer of 40 leave 841.89
            // - 76 - 160 = 605.89 points.
            const qreal room =
                pageSize.height() - setup.margins.top() - setup.margins.bottom() - headerHeight - footerHeight;

            Page page;
            page.number = number;
            page.flowIndex = flowIndex;
            page.setup = setup;
            qreal y = 0;
            bool placedAny = false;
            const auto place = [&](const Slice &slice) {
                const FragmentPtr &piece = slice.fragment;
                page.items.push_back({Region::body, QRectF(QPointF(setup.margins.left() + slice.x, top + y), piece->size),
                                      piece->texts, piece});
                y += piece->size.height();
                placedAny = true;
            };
            while (!queue.empty()) {
                const Slice slice = queue.front();
                // Space is dropped at the top of continuation pages only; on the first page of a
                // flow it is kept.
                if (!placedAny && pageInFlow > 1 && slice.discardAtPageTop) {
                    queue.pop_front();
                    continue;
                }
                // A table row that opens a continuation page brings its header row.
                const std::shared_ptr<const Slice> header = !placedAny && pageInFlow > 1 ? slice.repeatHeader : nullptr;
                const qreal own = heightOf(slice) + (header ? heightOf(*header) : 0);
                // Looks one slice ahead. With room 600, y 560, a slice of 20 and a next one of 30,
                // the sum is 610, so the slice moves to the next page together with its successor.
                const qreal withNext = own + (slice.keepWithNext && queue.size() > 1 ? heightOf(queue[1]) : 0);
                if (y + withNext > room + tolerance) {
                    if (slice.discardAtPageTop) {
                        // Space that does not fit ends the page and is gone.
                        queue.pop_front();
                        break;
                    }
                    // The slice stays in the queue and opens the next page.
                    if (placedAny)
                        break;
                    if (slice.parts) {
                        // A group taller than a page: its pieces are laid out one by one.
                        queue.pop_front();
                        queue.insert(queue.begin(), slice.parts->begin(), slice.parts->end());
                        continue;
                    }
                    // From here the slice is placed on an empty page even if it is too tall, since
                    // a further page would offer no remedy and the loop would not end. A slice
                    // that failed merely because of its successor fits by itself and is not
                    // counted.
                    if (own > room + tolerance)
                        ++out.overflowing;
                }
                if (header)
                    place(*header);
                place(slice);
                queue.pop_front();
            }
            out.pages.push_back(std::move(page));
            ++pageInFlow;
        } while (!queue.empty());
    }

private:
    const Measure &m_measure;
    int m_guess;
};

// Headers, footers and backgrounds, built now that the page count is known.
void decorate(const Document &document, const Measure &measure, PageList &list)
{
    const int count = int(list.pages.size());
    for (Page &page : list.pages) {
        const Flow &flow = document.flows[size_t(page.flowIndex)];
        int pageInFlow = 1;
        for (const Page &earlier : list.pages) {
            if (&earlier == &page)
                break;
            if (earlier.flowIndex == page.flowIndex)
                ++pageInFlow;
        }
        page.count = count;
        const PageContext context{page.number, count, page.flowIndex, pageInFlow};
        const QSizeF size = page.setup.size();
        const qreal width = contentWidth(page.setup);
        // Items are collected from back to front, so the background comes first and lies behind
        // the rest.
        std::vector<PlacedItem> framed;
        if (const FragmentPtr background = pagePiece(measure, flow.background, context, size.width()))
            framed.push_back({Region::background, QRectF(QPointF(0, 0), background->size), background->texts, background});
        if (const FragmentPtr header = pagePiece(measure, flow.header, context, width)) {
            framed.push_back({Region::header,
                              QRectF(QPointF(page.setup.margins.left(), page.setup.margins.top()), header->size),
                              header->texts, header});
        }
        for (PlacedItem &item : page.items)
            framed.push_back(std::move(item));
        if (const FragmentPtr footer = pagePiece(measure, flow.footer, context, width)) {
            // The footer hangs from the bottom margin: one of 30 points on upright A4 starts at
            // 841.89 - 38 - 30 = 773.89.
            const qreal y = size.height() - page.setup.margins.bottom() - footer->size.height();
            framed.push_back({Region::footer, QRectF(QPointF(page.setup.margins.left(), y), footer->size),
                              footer->texts, footer});
        }
        page.items = std::move(framed);
    }
}

} // namespace

PageList layOut(const Document &document)
{
    const Measure measure;
    std::vector<std::vector<Slice>> bodies;
    // The slices depend on the text width and not on the page count, so they are made once and
    // reused by each attempt.
    for (const Flow &flow : document.flows)
        bodies.push_back(columnSlices(measure, flow.blocks, contentWidth(flow.page), Qt::AlignLeft));

    // Headers and footers may depend on the page count ("Página n de N") and
    // their heights on the page; paginate until the count stops changing.
    PageList list;
    int guess = 1;
    // A document of three pages is paginated with guess 1, then with guess 3, and stops there; a
    // single page needs one pass. The limit ends the search if header or footer heights keep
    // changing the count, and the last result is then used.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Starts from an empty list, so neither pages nor the overflow count of an earlier attempt
        // carry over.
        list = PageList{document.info, {}, 0};
        Paginator paginator(measure, guess);
        for (size_t f = 0; f < document.flows.size(); ++f)
            paginator.addFlow(document.flows[f], int(f), bodies[f], list);
        if (int(list.pages.size()) == guess)
            break;
        guess = int(list.pages.size());
    }
    decorate(document, measure, list);
    return list;
}

} // namespace doc
