#pragma once

#include "doc/blocks.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

// What a document is before layout: its information entries and one or more
// flows of blocks. Each flow starts on a new page and has its own page
// format, margins, header, footer and background; pages are numbered over
// the whole document.
//
//     doc::Flow flow;                                   // A4 upright, 38 pt margins
//     flow.footer = [](const doc::PageContext &page) {
//         return doc::paragraph(QStringLiteral("Página %1 de %2").arg(page.pageNumber).arg(page.pageCount),
//                               doc::TextStyle{8}.withAlignment(Qt::AlignHCenter));
//     };
//     flow.blocks = {doc::paragraph(title, titleStyle), doc::table(std::move(rows))};
//     doc::Document document{{title, author, creator}, {flow}};
//     const doc::PageList pages = doc::layOut(document);   // pages[i].texts(doc::Region::footer)
//     const QByteArray pdf = doc::writePdf(pages);
namespace doc {

struct PageSetup
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{38, 38, 38, 38};

    // A4 in points: 595.28 × 841.89 upright, the other way round in landscape.
    // (The PDF's media box is rounded to whole points by the writer: 595 × 842.)
    QSizeF size() const;

    static PageSetup a4Portrait() { return {}; }
    static PageSetup a4Landscape() { return {QPageLayout::Landscape}; }
};

// What a header, footer or background knows of its page.
struct PageContext
{
    int pageNumber = 1;   // from 1, over the whole document
    int pageCount = 1;    // of the whole document
    int flowIndex = 0;
    int pageInFlow = 1;   // from 1 within its flow
};

// Builds a page's header, footer or background; may give no block.
using PageBlock = std::function<Block(const PageContext &)>;

struct Flow
{
    PageSetup page;
    PageBlock header;       // laid out at the top of the text area
    PageBlock footer;       // laid out at the bottom of the text area
    PageBlock background;   // laid out over the whole page, behind everything, margins ignored
    std::vector<Block> blocks;
};

struct DocumentInfo
{
    QString title;
    QString author;
    QString creator;
};

struct Document
{
    DocumentInfo info;
    std::vector<Flow> flows;
};

} // namespace doc
