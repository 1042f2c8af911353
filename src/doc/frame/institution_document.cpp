/*
 * Turns a settings map, a logo and an issue date into the blocks and page flows of an
 * institution's documents. create() settles the logo once and the constructor decodes it, so the
 * header and the watermark draw the same picture. flow() ties header() and footer() to a shared
 * copy of the frame, and layout calls them back page by page with the page numbers, while the
 * watermark is built once per flow. The remaining builders return blocks that the caller places in
 * Flow::blocks, in the order they are to be printed.
 */
#include "doc/frame/institution_document.h"

#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "doc/frame/institution_values.h"

#include <QFile>

namespace doc {

namespace {

constexpr qreal kMargin = 38;

TextStyle centred(qreal size = 12)
{
    TextStyle style;
    style.size = size;
    style.alignment = Qt::AlignHCenter;
    return style;
}

QByteArray packagedLogo()
{
    QFile file(QStringLiteral(":/orbalend/images/logo.png"));
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("O logótipo da aplicação não pôde ser lido."));
    return file.readAll();
}

} // namespace

// The image is decoded from m_logo, not from the parameter, which has been moved from by then.
// This relies on m_logo being declared before m_logoImage, because members are initialised in
// declaration order.
InstitutionDocument::InstitutionDocument(Json settings, QByteArray logo, QDate issueDate)
    : m_settings(std::move(settings)), m_logo(std::move(logo)), m_logoImage(CheckedImage::fromBytes(m_logo)),
      m_issueDate(issueDate)
{
}

InstitutionDocument InstitutionDocument::create(Json settings, QDate issueDate)
{
    // The asset is read before `settings` is moved into the constructor. The packaged logo steps
    // in when the slot is missing, is not text or is not base64; bytes that decode but are no
    // accepted picture are refused in the constructor instead of being replaced.
    std::optional<QByteArray> stored = institutionAsset(settings, "logo");
    QByteArray logo = stored ? std::move(*stored) : packagedLogo();
    return InstitutionDocument(std::move(settings), std::move(logo), issueDate);
}

QString InstitutionDocument::value(const Json &value)
{
    return displayValue(value);
}

QColor InstitutionDocument::primaryColor() const
{
    return framePrimaryColor(m_settings);
}

QByteArray InstitutionDocument::logo() const
{
    return m_logo;
}

DocumentInfo InstitutionDocument::info(const QString &title) const
{
    return {title, institutionDocumentName(m_settings), QStringLiteral("Orbalend")};
}

Flow InstitutionDocument::flow(PageSetup page) const
{
    // The caller's margins are overwritten, so of the given setup just the orientation counts.
    // Upright A4 leaves 595.28 - 2 × 38 = 519.28 points for the text.
    page.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    Flow flow;
    flow.page = page;
    // The flow keeps its own copy of the frame, so it may outlive this one.
    const auto frame = std::make_shared<const InstitutionDocument>(*this);
    // Layout calls these more than once per page: while paginating, to learn the heights, and
    // again for the final page with the true page count. They must therefore give the same block
    // for the same context.
    flow.header = [frame](const PageContext &context) { return frame->header(context); };
    flow.footer = [frame](const PageContext &context) { return frame->footer(context); };
    const QSizeF size = page.size();
    // The watermark depends on the page size alone, so one block serves the whole flow. When it is
    // switched off the block is null, and layout then places no background.
    const Block background = watermark(size);
    flow.background = [background](const PageContext &) { return background; };
    return flow;
}

Block InstitutionDocument::watermark(QSizeF size) const
{
    const std::optional<WatermarkLook> look = watermarkLook(m_settings);
    if (!look)
        return nullptr;
    // The stack is as large as the page, so centring the picture in it centres it on the paper. At
    // the default width of 344 points on upright A4, about 125.6 points stay free on each side.
    const Block picture = image(m_logoImage, look->width, std::nullopt, look->opacity);
    return stack({{picture, Qt::AlignCenter, QPointF(), std::nullopt}}, size.height(), size.width());
}

Block InstitutionDocument::header(const PageContext &page) const
{
    std::vector<Block> lines;
    // The number counts over the whole document, so the first page of a second flow has no logo.
    // The header of page 1 is taller by these 70 points, which pagination takes into account
    // because it measures the header page by page.
    if (page.pageNumber == 1)
        lines.push_back(image(m_logoImage, 70, 70));
    lines.push_back(spacer(6));
    const QString name = value(fieldOf(m_settings, "legalName"));
    // "--" is what value() gives for a blank or "null" name. The name and the gap below it are
    // left out together, so no hole remains above the licence line.
    if (name != u"--") {
        lines.push_back(paragraph(name, centred(14).withBold()));
        lines.push_back(spacer(4));
    }
    lines.push_back(paragraph(licenseLine(m_settings), centred(9)));
    lines.push_back(paragraph(settingText(m_settings, "documentHeader"), centred(9)));
    lines.push_back(spacer(12));
    lines.push_back(rule(Line{1, frame_ink::divider}));
    return column(std::move(lines), Qt::AlignHCenter);
}

Block InstitutionDocument::footer(const PageContext &page) const
{
    // The text keeps its own alignment inside a box no wider than its content, and the column
    // centres that box as a whole. A long footer text makes the footer taller and takes the height
    // from the body of the page.
    BoxStyle shrunk;
    shrunk.shrinkToContent = true;
    return column({rule(Line{1, frame_ink::divider}),
                   box(paragraph(settingText(m_settings, "documentFooter"), TextStyle{}.withSize(8)), shrunk),
                   paragraph(QStringLiteral("Página %1 de %2").arg(page.pageNumber).arg(page.pageCount), centred(8))},
                  Qt::AlignHCenter);
}

Block InstitutionDocument::title(const QString &text, const QString &subtitle) const
{
    std::vector<Block> lines{spacer(22), paragraph(text.toUpper(), centred(20).withBold().withColor(frame_ink::heading))};
    // A subtitle of nothing but spaces counts as none, and its gap goes with it.
    if (!subtitle.trimmed().isEmpty()) {
        lines.push_back(spacer(4));
        lines.push_back(paragraph(subtitle, centred(10)));
    }
    lines.push_back(spacer(14));
    return column(std::move(lines), Qt::AlignHCenter);
}

Block InstitutionDocument::sectionTitle(const QString &text) const
{
    return paragraph(text, centred().withBold());
}

Block InstitutionDocument::tableCell(const QString &text, bool compact)
{
    return paragraph(text, TextStyle{}.withSize(compact ? 5.6 : 7.5));
}

// Wraps the texts in cells of the size tableCell() gives and hands them to the overload for
// blocks, so both kinds of table share one look.
Block InstitutionDocument::table(const QStringList &headers, const std::vector<QStringList> &rows, bool compact) const
{
    std::vector<std::vector<Block>> cells;
    cells.reserve(rows.size());
    for (const QStringList &texts : rows) {
        std::vector<Block> row;
        row.reserve(size_t(texts.size()));
        for (const QString &text : texts)
            row.push_back(tableCell(text, compact));
        cells.push_back(std::move(row));
    }
    return table(headers, cells, compact);
}

Block InstitutionDocument::table(const QStringList &headers, const std::vector<std::vector<Block>> &rows,
                                 bool compact) const
{
    Table grid;
    // The number of columns comes from the headers, not from the rows. Callers should give each
    // row as many cells as there are headers.
    grid.columns.assign(size_t(headers.size()), TableColumn{ColumnWidth::natural(), Qt::AlignLeft | Qt::AlignTop});
    const TextStyle headerStyle = centred(compact ? 6 : 8).withBold().withColor(Qt::white);
    grid.header = TableRow{textCells(headers, headerStyle), primaryColor()};
    grid.headerAlignment = Qt::AlignCenter;
    grid.rows.reserve(rows.size());
    for (size_t index = 0; index < rows.size(); ++index) {
        TableRow row{rows[index], std::nullopt};
        // Indexes count from 0, so the second, fourth and later even rows are shaded and the row
        // right under the coloured header stays plain.
        if (index % 2 == 1)
            row.fill = frame_ink::paleFill;
        grid.rows.push_back(std::move(row));
    }
    grid.cellPadding = Edges::all(4);
    grid.lines = TableLines::grid(Line{1, Qt::black});
    grid.fillWidth = true;
    grid.repeatHeader = true;
    // The qualification is needed: inside the class, plain `table` finds the member overloads and
    // hides the free function that takes a Table.
    return doc::table(std::move(grid));
}

Block InstitutionDocument::information(const QStringList &texts) const
{
    std::vector<Block> items;
    for (const QString &text : texts)
        items.push_back(paragraph(text, TextStyle{}.withSize(9)));
    BoxStyle style;
    style.fill = frame_ink::paleFill;
    style.border = Line{1, frame_ink::boxBorder};
    style.radius = 4;
    style.padding = Edges::all(10);
    return box(wrap(std::move(items), 18, 5), style);
}

// The general signer and role apply unless the signers list has an entry for this document type. A
// null list counts as no list, while any other value that is not an array throws.
Block InstitutionDocument::signature(const QString &documentType) const
{
    QString name = settingText(m_settings, "signer");
    QString position = settingText(m_settings, "signerRole");
    const Json &signers = fieldOf(m_settings, "signers");
    if (!signers.is_array() && !signers.is_null())
        throw ArgumentError(QStringLiteral("A lista de assinantes das definições não é válida."));
    // The conditional yields a temporary copy of the list, which the range-for keeps alive for the
    // loop. The first matching entry wins and replaces both name and position, even when its texts
    // are empty.
    for (const Json &entry : signers.is_array() ? signers : Json::array()) {
        if (settingText(entry, "document") == documentType) {
            name = settingText(entry, "name");
            position = settingText(entry, "position");
            break;
        }
    }

    const double a = institutionMarkScale(m_settings, "signatureScale");
    const double b = institutionMarkScale(m_settings, "stampScale");
    // The larger scale sizes the area both marks share. With a signature at 100 % and a stamp at
    // 200 %, a = 1, b = 2 and c = 2: the area is 148 high and 280 wide, the signature 110 × 50 and
    // the stamp 130 × 130.
    const double c = std::max(a, b);
    std::vector<Positioned> marks;
    if (const auto bytes = institutionAsset(m_settings, "signature"))
        marks.push_back({image(CheckedImage::fromBytes(*bytes), 110 * a, 50 * a), Qt::AlignHCenter | Qt::AlignBottom,
                         QPointF(0, -6), std::nullopt});
    if (const auto bytes = institutionAsset(m_settings, "stamp"))
        marks.push_back({image(CheckedImage::fromBytes(*bytes), 65 * b, 65 * b), Qt::AlignHCenter | Qt::AlignTop, QPointF(), std::nullopt});

    QString place = settingText(m_settings, "documentPlace");
    const Json &showDate = fieldOf(m_settings, "showDate");
    // The date needs the boolean true; the text "true" does not count. 5 March 2026 prints as
    // "5/3/2026", without leading zeros.
    if (showDate.is_boolean() && showDate.get<bool>())
        place += QStringLiteral(", ") + m_issueDate.toString(QStringLiteral("d/M/yyyy"));

    // One unit: a signer's name is never printed on a page apart from its place line.
    return keepTogether({spacer(42), paragraph(place, centred()), stack(std::move(marks), 74 * c, 140 * c, true),
                         rule(Line{1, frame_ink::signatureRule}, 180), paragraph(name, centred().withBold()),
                         paragraph(position, centred())},
                        Qt::AlignHCenter);
}

} // namespace doc
