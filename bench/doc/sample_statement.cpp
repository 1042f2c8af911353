/*
 * Composes a complete sample credit statement as a document with one flow of blocks. Header,
 * footer and background are closures that receive the page context, while the body is a fixed list
 * built once. The schedule rows are computed first, because the summary above the table shows the
 * interest total gathered along the way. Amounts stay in whole cents throughout and become text
 * only in money().
 */
#include "sample_statement.h"

#include "doc/blocks.h"

#include <QDate>
#include <QLocale>
#include <QPainter>

namespace doc_sample {

using namespace doc;

namespace {

const QColor kPrimary(0x0F, 0x7B, 0x6C);
const QColor kInk(0x26, 0x32, 0x38);
const QColor kRule(0xBD, 0xBD, 0xBD);
const QColor kPale(0xF5, 0xF5, 0xF5);

// Draws a ring in code, so the sample needs no image file: a coloured disc 220 pixels wide with a
// white one of 100 on top, both centred in the 240-pixel square.
CheckedImage drawnLogo()
{
    QImage logo(240, 240, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the area around the disc must be cleared before
    // painting.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(kPrimary);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(10, 10, 220, 220));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(70, 70, 100, 100));
    // Finishes painting before the image is handed on, as a painter should not still be active on
    // it.
    painter.end();
    return CheckedImage::fromTrusted(logo);
}

// Formats cents with dots between thousands and a comma before two decimals: 36000000 becomes
// "360.000,00 MT". Callers pass zero or more.
QString money(qint64 cents)
{
    const QLocale portuguese(QLocale::Portuguese, QLocale::Mozambique);
    QString whole = portuguese.toString(cents / 100);
    // The locale may group digits with a no-break or a plain space; both become dots, whichever it
    // uses.
    whole.replace(QChar(0x00A0), u'.');
    whole.replace(u' ', u'.');
    return whole + u',' + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0')) + QStringLiteral(" MT");
}

// Lays the pairs out two to a table row, each cell holding the label in capitals above its value.
// Four pairs make two rows.
Block summary(const std::vector<std::pair<QString, QString>> &pairs)
{
    const TextStyle label = TextStyle{6.5, false, false, QColor(0x75, 0x75, 0x75)};
    const TextStyle value = TextStyle{9.5, true, false, kInk};
    Table grid;
    grid.columns = {{ColumnWidth::proportional(1)}, {ColumnWidth::proportional(1)}};
    grid.cellPadding = Edges{8, 5, 8, 5};
    grid.lines = TableLines::grid(Line{0.6, QColor(0xE0, 0xE0, 0xE0)});
    for (size_t i = 0; i < pairs.size(); i += 2) {
        TableRow line;
        // The bound stops at the end of the list, so an odd number of pairs leaves a single cell
        // in the last row.
        for (size_t j = i; j < std::min(i + 2, pairs.size()); ++j)
            line.cells.push_back(column({paragraph(pairs[j].first.toUpper(), label), spacer(2),
                                         paragraph(pairs[j].second, value)}));
        grid.rows.push_back(std::move(line));
    }
    return table(std::move(grid));
}

} // namespace

// Needs at least one instalment, because the principal is divided by the count.
Document statement(int instalments)
{
    const CheckedImage logo = drawnLogo();
    Flow flow;
    // Captures the logo by value: the closure goes into the returned document and runs after this
    // function's locals are gone.
    flow.header = [logo](const PageContext &context) {
        std::vector<Block> lines;
        // The logo appears on the first page only; later pages carry just the text lines and the
        // rule.
        if (context.pageNumber == 1)
            lines.push_back(image(logo, 70, 70));
        lines.push_back(spacer(6));
        lines.push_back(paragraph(QStringLiteral("Caixa Comunitária de Crédito, SA"),
                                  TextStyle{14, true}.withAlignment(Qt::AlignHCenter)));
        lines.push_back(spacer(4));
        lines.push_back(paragraph(QStringLiteral("NUIT 400123456 | 12/BM/2024"), TextStyle{9}.withAlignment(Qt::AlignHCenter)));
        lines.push_back(paragraph(QStringLiteral("Av. 25 de Setembro, 1234 · Maputo"), TextStyle{9}.withAlignment(Qt::AlignHCenter)));
        lines.push_back(spacer(12));
        lines.push_back(rule(Line{1, kRule}));
        return column(std::move(lines), Qt::AlignHCenter);
    };
    flow.footer = [](const PageContext &context) {
        return column({rule(Line{1, kRule}), spacer(3),
                       paragraph(QStringLiteral("Documento processado por computador."), TextStyle{8}.withAlignment(Qt::AlignHCenter)),
                       paragraph(QStringLiteral("Página %1 de %2").arg(context.pageNumber).arg(context.pageCount),
                                 TextStyle{8}.withAlignment(Qt::AlignHCenter))});
    };
    // The height comes from a default PageSetup, as no other page setup is chosen here. If the
    // flow gets a different page size, this has to follow it, or the logo will no longer sit in
    // the middle.
    flow.background = [logo](const PageContext &) {
        return stack({Positioned{image(logo, 344, std::nullopt, 0.06), Qt::AlignCenter}}, PageSetup{}.size().height());
    };

    const qint64 principal = 36000000;
    // Equal capital in each row: 360 instalments give 100000 cents, which bring the balance to
    // exactly zero.
    const qint64 perRow = principal / instalments;
    std::vector<TableRow> rows;
    qint64 balance = principal;
    qint64 totalInterest = 0;
    const TextStyle cell{8.6};
    const QDate first(2027, 1, 15);
    for (int n = 1; n <= instalments; ++n) {
        // Interest is 2.5 % of the balance before this row's capital is taken off, so this line
        // must precede the subtraction. Row 1 gives 36000000 * 25 / 1000 = 900000, row 2 gives
        // 897500. Multiplying before dividing keeps the integer arithmetic from losing the rate.
        const qint64 interest = balance * 25 / 1000;
        balance -= perRow;
        totalInterest += interest;
        // Due dates are a week apart, counted from the first: row 2 falls on 22/01/2027 and row
        // 360 on 02/12/2033, within the period printed above the summary.
        const QString due = first.addDays(7 * (n - 1)).toString(QStringLiteral("dd/MM/yyyy"));
        // Six cells in the order of the columns and header titles set below; a change to one needs
        // the same change in the others. Even rows get the pale background, odd rows none.
        rows.push_back(TableRow{{paragraph(QString::number(n), cell.withAlignment(Qt::AlignHCenter)),
                                 paragraph(due + QStringLiteral("\nsemana %1").arg(n), cell),
                                 paragraph(money(perRow), cell.withAlignment(Qt::AlignRight)),
                                 paragraph(money(interest), cell.withAlignment(Qt::AlignRight)),
                                 paragraph(money(perRow + interest), cell.withAlignment(Qt::AlignRight)),
                                 paragraph(money(std::max<qint64>(balance, 0)), cell.withAlignment(Qt::AlignRight))},
                                n % 2 == 0 ? std::optional<QColor>(kPale) : std::nullopt});
    }
    Table schedule;
    schedule.columns = {{ColumnWidth::fixed(34), Qt::AlignVCenter}, {ColumnWidth::proportional(1.2), Qt::AlignVCenter},
                        {ColumnWidth::proportional(1), Qt::AlignVCenter}, {ColumnWidth::proportional(1), Qt::AlignVCenter},
                        {ColumnWidth::proportional(1), Qt::AlignVCenter}, {ColumnWidth::proportional(1.1), Qt::AlignVCenter}};
    schedule.header = TableRow{textCells({QStringLiteral("N.º"), QStringLiteral("Vencimento"), QStringLiteral("Capital"),
                                          QStringLiteral("Juros"), QStringLiteral("Prestação"), QStringLiteral("Saldo em dívida")},
                                         TextStyle{8, true, false, Qt::white}.withAlignment(Qt::AlignHCenter)),
                               kPrimary};
    schedule.rows = std::move(rows);
    schedule.cellPadding = Edges{6, 7.5, 6, 7.5};
    schedule.lines = TableLines{{}, Line{0.6, kRule}, {}, Line{0.5, QColor(0xE0, 0xE0, 0xE0)}, {}};

    // Built only now because it reads totalInterest, complete after the loop, and because table()
    // takes over the finished schedule, which must not be used afterwards.
    flow.blocks = {
        spacer(22),
        paragraph(QStringLiteral("EXTRACTO DE CRÉDITO"), TextStyle{20, true, false, kInk}.withAlignment(Qt::AlignHCenter)),
        spacer(4),
        paragraph(QStringLiteral("Operação n.º CRE-2026-MPT-000304  ·  Maputo, 15/01/2027"),
                  TextStyle{10}.withAlignment(Qt::AlignHCenter)),
        spacer(14),
        box(wrap({paragraph(QStringLiteral("Período: 15/01/2027 a 31/12/2033"), TextStyle{9}),
                  paragraph(QStringLiteral("Emitido em: 15/01/2027"), TextStyle{9}),
                  paragraph(RichText::fromMarkup(QStringLiteral("<b>Cliente:</b> %1"), {QStringLiteral("Ana Muianga")}),
                            TextStyle{9})},
                 18, 5),
            BoxStyle{kPale, Line{1, QColor(0xE0, 0xE0, 0xE0)}, 4, Edges::all(10)}),
        spacer(12),
        summary({{QStringLiteral("Capital financiado"), money(principal)},
                 {QStringLiteral("Total de juros"), money(totalInterest)},
                 {QStringLiteral("Número de prestações"), QString::number(instalments)},
                 {QStringLiteral("Taxa de juro"), QStringLiteral("2.50% ao mês")}}),
        spacer(14),
        table(std::move(schedule)),
        spacer(10),
        paragraph(QStringLiteral("Os valores das prestações não incluem juros de mora, penalidades ou encargos devidos em "
                                 "caso de atraso."),
                  TextStyle{8, false, false, QColor(0x61, 0x61, 0x61)}.withAlignment(Qt::AlignJustify)),
        keepTogether({spacer(42), paragraph(QStringLiteral("Maputo, 15/1/2027"), TextStyle{}.withAlignment(Qt::AlignHCenter)),
                      stack({Positioned{image(logo, 65, 65, 0.88), Qt::AlignHCenter | Qt::AlignTop}}, 74, 140, true),
                      rule(Line{1, QColor(0x61, 0x61, 0x61)}, 180),
                      paragraph(QStringLiteral("Joana Sitoe"), TextStyle{}.withBold().withAlignment(Qt::AlignHCenter)),
                      paragraph(QStringLiteral("Directora Executiva"), TextStyle{}.withAlignment(Qt::AlignHCenter))},
                     Qt::AlignHCenter),
    };

    Document document;
    document.info = {QStringLiteral("Extracto de crédito"), QStringLiteral("Caixa Comunitária de Crédito, SA"),
                     QStringLiteral("Caixa Comunitária de Crédito, SA")};
    // The single flow carries its closures along with the blocks, so the document needs nothing
    // more from this function.
    document.flows = {std::move(flow)};
    return document;
}

} // namespace doc_sample
