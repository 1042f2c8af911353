/*
 * Provides a small page frame and a table for layout tests, built directly from the block
 * functions without any institution settings. framedFlow() returns a flow with header and footer
 * but no blocks, which the caller adds, for instance from numberedTable(). pageFooter() is the one
 * source of the footer text, so a test can compare a page with the very string the frame prints.
 */
#include "page_frame.h"

#include "doc/blocks.h"

namespace doc_test {

using namespace doc;

// The header and footer are functions that get the page's context. They capture nothing, so the
// flow may outlive this call.
Flow framedFlow(PageSetup page)
{
    Flow flow;
    flow.page = page;
    flow.header = [](const PageContext &context) {
        std::vector<Block> lines;
        // Only page 1 has this line, so its header is taller and leaves less room for the body
        // than later pages have.
        if (context.pageNumber == 1)
            lines.push_back(paragraph(QStringLiteral("Instituição de Teste"), TextStyle{14, true}.withAlignment(Qt::AlignHCenter)));
        lines.push_back(paragraph(QStringLiteral("NUIT 400123456"), TextStyle{9}.withAlignment(Qt::AlignHCenter)));
        lines.push_back(spacer(12));
        lines.push_back(rule(Line{1, QColor(0xBD, 0xBD, 0xBD)}));
        return column(std::move(lines));
    };
    flow.footer = [](const PageContext &context) {
        return column({rule(Line{1, QColor(0xBD, 0xBD, 0xBD)}),
                       paragraph(pageFooter(context.pageNumber, context.pageCount),
                                 TextStyle{8}.withAlignment(Qt::AlignHCenter))});
    };
    return flow;
}

QString pageFooter(int number, int count)
{
    return QStringLiteral("Página %1 de %2").arg(number).arg(count);
}

// Rows count from 1, so row 2 reads "2", "Linha 2", "2000,00 MT". With 0 rows only the header row
// remains.
Block numberedTable(int rows)
{
    const TextStyle headerStyle = TextStyle{8, true, false, Qt::white}.withAlignment(Qt::AlignHCenter);
    const TextStyle cellStyle{7.5};
    Table spec;
    // One column of each kind: the last takes what the fixed 34 and the natural width leave.
    spec.columns = {{ColumnWidth::fixed(34)}, {ColumnWidth::natural()}, {ColumnWidth::proportional(1)}};
    spec.header = TableRow{textCells({QStringLiteral("N.º"), QStringLiteral("Descrição"), QStringLiteral("Valor")},
                                     headerStyle),
                           QColor(0x2E, 0x7D, 0x32)};
    for (int i = 1; i <= rows; ++i) {
        // Even rows get a grey background; odd rows pass no colour at all.
        spec.rows.push_back(TableRow{textCells({QString::number(i), QStringLiteral("Linha %1").arg(i),
                                                QStringLiteral("%1,00 MT").arg(i * 1000)},
                                               cellStyle),
                                     i % 2 == 0 ? std::optional<QColor>(QColor(0xF5, 0xF5, 0xF5)) : std::nullopt});
    }
    spec.lines = TableLines::grid(Line{1, Qt::black});
    return table(std::move(spec));
}

} // namespace doc_test
