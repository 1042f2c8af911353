/*
 * Builds the parts that client contracts are composed of: text values, party and clause
 * paragraphs, the instalment plan and the signature area. The values come from the client object
 * and the institution settings, and pass through InstitutionDocument::value, contract_values or
 * similar helpers before they are printed. The block methods are independent of each other and
 * return layout blocks, so the caller decides their order. schedule works in Money from cents
 * throughout and formats amounts only when it writes a cell.
 */
#include "features/credit/documents/client_contract_documents.h"

#include "core/domain/formatters.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "core/domain/record_code.h"
#include "doc/frame/institution_values.h"
#include "doc/rich_text.h"
#include "features/credit/documents/contract_values.h"

using namespace doc;

namespace {

const QColor kInk{0x26, 0x32, 0x38};
const QColor kLabelGrey{0x75, 0x75, 0x75};
const QColor kNoteGrey{0x61, 0x61, 0x61};
const QColor kPlaceholderGrey{0x9E, 0x9E, 0x9E};
const QColor kLine{0xE0, 0xE0, 0xE0};
const QColor kTableRule{0xBD, 0xBD, 0xBD};
const QColor kPaleFill{0xF5, 0xF5, 0xF5};
const QColor kTotalsFill{0xEE, 0xEE, 0xEE};

// Shared by body, party and the numbered points, so a change here alters the running text of all
// of them.
TextStyle bodyStyle()
{
    TextStyle style;
    style.size = 9.6;
    style.lineSpacing = 1.35;
    style.alignment = Qt::AlignJustify;
    return style;
}

TextStyle centredStyle(qreal size, QColor ink, bool bold = false)
{
    return TextStyle{}.withSize(size).withColor(ink).withBold(bold).withAlignment(Qt::AlignHCenter);
}

const QString kPlanNote = QStringLiteral(
    "O plano de amortização definitivo, com as datas e os montantes de cada prestação, é gerado no momento do "
    "desembolso e entregue ao Mutuário, fazendo parte integrante do contrato.");
const QString kScheduleNote = QStringLiteral(
    "Os valores das prestações não incluem juros de mora, penalidades ou encargos devidos em caso de atraso, nos "
    "termos da Cláusula 5.ª do contrato.");

} // namespace

// Anything but an object becomes an empty object, so later field lookups have an object to work
// on.
ClientContractDocuments::ClientContractDocuments(InstitutionDocument frame, Json client)
    : m_frame(std::move(frame)), m_client(client.is_object() ? std::move(client) : Json::object())
{
}

QString ClientContractDocuments::clientValue(std::string_view key) const
{
    return InstitutionDocument::value(fieldOf(m_client, key));
}

// Takes the first key whose field is not null. An empty text counts as present and stops the
// search. If all are null, the result is what value gives for null, the same as for a single
// missing field.
QString ClientContractDocuments::firstPresent(std::initializer_list<std::string_view> keys) const
{
    for (std::string_view key : keys) {
        if (!fieldOf(m_client, key).is_null())
            return clientValue(key);
    }
    return InstitutionDocument::value(Json());
}

QString ClientContractDocuments::setting(std::string_view key) const
{
    return InstitutionDocument::value(fieldOf(m_frame.settings(), key));
}

QString ClientContractDocuments::institution() const { return institutionDocumentName(m_frame.settings()); }
QString ClientContractDocuments::clientName() const { return clientValue("name"); }
QString ClientContractDocuments::phone() const { return clientValue("phone"); }
QString ClientContractDocuments::maritalStatus() const { return clientValue("marital_status"); }
QString ClientContractDocuments::nationality() const { return clientValue("nationality"); }
// The city is used as a last resort here and in address, so a client with nothing but a city shows
// it in both places.
QString ClientContractDocuments::birthplace() const { return firstPresent({"birthplace", "city"}); }
QString ClientContractDocuments::address() const { return firstPresent({"address", "location", "city"}); }
QString ClientContractDocuments::document() const { return firstPresent({"document", "document_number"}); }
QString ClientContractDocuments::documentIssue() const { return contract_values::documentIssue(m_client); }
QString ClientContractDocuments::place() const { return setting("documentPlace"); }
// Uses the issue date of the frame, not the clock, so the text agrees with the rest of the
// document.
QString ClientContractDocuments::today() const { return formatDate(m_frame.issueDate()); }
QString ClientContractDocuments::representative() const { return setting("signer"); }
QString ClientContractDocuments::representativeRole() const { return setting("signerRole"); }
QString ClientContractDocuments::institutionAddress() const { return setting("address"); }
QString ClientContractDocuments::institutionNuit() const { return setting("nuit"); }

Block ClientContractDocuments::body(const QString &text)
{
    return paragraph(text, bodyStyle());
}

// Lays the pairs out two to a row, each cell with a small capital label above its value.
Block ClientContractDocuments::summary(const Pairs &pairs) const
{
    TextStyle labelStyle = TextStyle{}.withSize(6.5).withColor(kLabelGrey);
    labelStyle.letterSpacing = 0.4;
    const TextStyle valueStyle = TextStyle{}.withSize(9.5).withBold().withColor(kInk);

    Table grid;
    grid.columns = {TableColumn{ColumnWidth::proportional(1), Qt::AlignLeft | Qt::AlignTop},
                    TableColumn{ColumnWidth::proportional(1), Qt::AlignLeft | Qt::AlignTop}};
    grid.cellPadding = Edges::symmetric(8, 5);
    grid.lines = TableLines::grid(Line{0.6, kLine});
    grid.repeatHeader = false;
    for (size_t index = 0; index < pairs.size(); index += 2) {
        TableRow row;
        // The bound covers an odd number of pairs: five give rows of two, two and one cell,
        // without reading past the end.
        for (size_t cell = index; cell < std::min(index + 2, pairs.size()); ++cell) {
            row.cells.push_back(column({paragraph(pairs[cell].first.toUpper(), labelStyle), spacer(2),
                                        paragraph(pairs[cell].second, valueStyle)}));
        }
        grid.rows.push_back(std::move(row));
    }
    return table(std::move(grid));
}

std::vector<Block> ClientContractDocuments::party(const QString &label, const QString &text) const
{
    // The label and text are passed as arguments for the markup's places instead of being joined
    // into it here.
    const RichText rich = RichText::fromMarkup(QStringLiteral("<font color=\"#263238\"><b>%1: </b></font>%2"), {label, text});
    return {paragraph(rich, bodyStyle()), spacer(5)};
}

// Returns one block per point, the first of them also holding the heading. Three points give a
// block with heading and "1.", then one for "2." and one for "3.". Without points the heading
// stands alone.
std::vector<Block> ClientContractDocuments::clause(int number, const QString &heading, const QStringList &points) const
{
    const TextStyle headingStyle = TextStyle{}.withSize(10.5).withBold().withColor(kInk);
    // The heading is appended after arg has run, so a percent sign followed by a digit in it stays
    // as written.
    const Block headingLine =
        paragraph(QStringLiteral("Cláusula %1.ª  -  ").arg(number) + heading, headingStyle);

    // A single point is printed as plain text; ordinals appear from two points on. The index
    // starts at zero, hence the plus one.
    auto point = [&](qsizetype index) -> Block {
        if (points.size() == 1)
            return body(points[index]);
        TextStyle ordinalStyle = bodyStyle().withAlignment(Qt::AlignLeft);
        return row({RowCell{paragraph(QString::number(index + 1) + QLatin1Char('.'), ordinalStyle), ColumnWidth::fixed(16),
                            Qt::AlignLeft | Qt::AlignTop},
                    RowCell{body(points[index]), ColumnWidth::proportional(1), Qt::AlignLeft | Qt::AlignTop}});
    };

    // The heading and first point share one group so that a page break cannot leave the heading
    // alone at the foot of a page.
    std::vector<Block> first{spacer(8), headingLine, spacer(4)};
    if (!points.isEmpty()) {
        first.push_back(point(0));
        first.push_back(spacer(2));
    }
    std::vector<Block> blocks{keepTogether(std::move(first))};
    for (qsizetype index = 1; index < points.size(); ++index)
        blocks.push_back(keepTogether({point(index), spacer(2)}));
    return blocks;
}

// Has two forms: without instalments a summary of the loan's terms and a note, otherwise totals, a
// table with a running balance and a closing note. The loan may be absent in both.
std::vector<Block> ClientContractDocuments::schedule(const std::optional<Json> &loan,
                                                     const std::vector<Json> &instalments) const
{
    namespace values = contract_values;
    if (instalments.empty()) {
        BoxStyle noteBox;
        noteBox.fill = kPaleFill;
        noteBox.border = Line{0.6, kLine};
        noteBox.padding = Edges::all(12);
        const QString code = loan ? recordCode(*loan) : QStringLiteral("—");
        return {summary({{QStringLiteral("Montante do crédito"), values::amount(loan)},
                         {QStringLiteral("Taxa de juro"), values::rate(loan)},
                         {QStringLiteral("Prazo"), values::term(loan)},
                         {QStringLiteral("Referência"), code}}),
                spacer(14), box(body(kPlanNote), noteBox)};
    }

    // Sorted first, because the first due date in the summary and the running balance both depend
    // on the order of the rows.
    const std::vector<Json> rows = values::sortedInstalments(instalments);
    Money principal;
    Money interest;
    // The totals are summed from the instalments, not read from the loan, so the summary, the last
    // row of the table and the balance agree with the rows printed.
    for (const Json &instalment : rows) {
        principal += Money(values::cents(fieldOf(instalment, "principal_cents")));
        interest += Money(values::cents(fieldOf(instalment, "interest_cents")));
    }

    std::vector<Block> blocks{
        summary({{QStringLiteral("Capital financiado"), principal.toString()},
                 {QStringLiteral("Total de juros"), interest.toString()},
                 {QStringLiteral("Montante total a reembolsar"), (principal + interest).toString()},
                 {QStringLiteral("Número de prestações"), QString::number(rows.size())},
                 {QStringLiteral("Taxa de juro"), values::rate(loan)},
                 {QStringLiteral("Primeiro vencimento"), values::date(fieldOf(rows.front(), "due_date"))}}),
        spacer(14)};

    // One entry per column, used for the column itself and again for the text in its cells. A new
    // column needs an entry here and in shares, a higher loop bound and another text in each row.
    const Qt::Alignment alignments[] = {Qt::AlignHCenter, Qt::AlignLeft,  Qt::AlignRight,
                                        Qt::AlignRight,   Qt::AlignRight, Qt::AlignRight};
    // The first share is not used: that column has a fixed width of 34, and the other five divide
    // the rest.
    const qreal shares[] = {0, 1.2, 1, 1, 1, 1.1};
    Table plan;
    for (int index = 0; index < 6; ++index) {
        const ColumnWidth width = index == 0 ? ColumnWidth::fixed(34) : ColumnWidth::proportional(shares[index]);
        plan.columns.push_back(TableColumn{width, alignments[index] | Qt::AlignVCenter});
    }
    plan.cellPadding = Edges::symmetric(6, 4.5);
    plan.lines.bottom = Line{0.6, kTableRule};
    plan.lines.horizontal = Line{0.5, kLine};
    // A long plan runs over several pages, and the headings are wanted on each.
    plan.repeatHeader = true;

    const TextStyle cellStyle = TextStyle{}.withSize(8.6);
    const TextStyle headerStyle = TextStyle{}.withSize(8).withBold().withColor(Qt::white);
    // Picks the alignment by position, so a row may have at most six texts. A missing or shorter
    // bold list leaves the remaining cells as the style has them.
    auto cells = [&](const QStringList &texts, const TextStyle &style, const std::vector<bool> &bold = {}) {
        std::vector<Block> made;
        for (int index = 0; index < texts.size(); ++index) {
            const bool isBold = size_t(index) < bold.size() && bold[size_t(index)];
            made.push_back(paragraph(texts[index], style.withAlignment(alignments[index]).withBold(style.bold || isBold)));
        }
        return made;
    };

    plan.header = TableRow{cells({QStringLiteral("N.º"), QStringLiteral("Vencimento"), QStringLiteral("Capital"),
                                  QStringLiteral("Juros"), QStringLiteral("Prestação"), QStringLiteral("Saldo em dívida")},
                                 headerStyle),
                           m_frame.primaryColor()};
    // Starts from the summed principal, so the last row ends at zero: three instalments of 100
    // show 200, 100 and 0.
    Money balance = principal;
    plan.rows.reserve(rows.size() + 1);
    for (size_t index = 0; index < rows.size(); ++index) {
        const Json &instalment = rows[index];
        const Money paid(values::cents(fieldOf(instalment, "principal_cents")));
        const Money charged(values::cents(fieldOf(instalment, "interest_cents")));
        balance -= paid;
        // Limits only the printed figure. With principals of 500, 700 and -200 the balance runs
        // 500, -200, 0 and prints 500, 0, 0; the running value keeps its sign so that the end
        // still comes out right.
        const Money shown = balance < Money() ? Money() : balance;
        TableRow row{cells({readText(instalment, "number"), values::date(fieldOf(instalment, "due_date")), paid.toString(),
                            charged.toString(), (paid + charged).toString(), shown.toString()},
                           cellStyle),
                     std::nullopt};
        // Shades the second, fourth and following even rows.
        if (index % 2 == 1)
            row.fill = kPaleFill;
        plan.rows.push_back(std::move(row));
    }
    // Number and balance stay blank because a sum has no meaning there. The flags make "Total" and
    // the sum of the instalments bold.
    plan.rows.push_back(TableRow{cells({QString(), QStringLiteral("Total"), principal.toString(), interest.toString(),
                                        (principal + interest).toString(), QString()},
                                       cellStyle, {false, true, false, false, true, false}),
                                 kTotalsFill});

    blocks.push_back(table(std::move(plan)));
    blocks.push_back(spacer(10));
    blocks.push_back(paragraph(kScheduleNote, TextStyle{}.withSize(8).withColor(kNoteGrey)));
    return blocks;
}

// Places the institution's column beside the client's. The document type selects the signer, and
// the labels head the two columns.
Block ClientContractDocuments::signatures(const QString &documentType, const QString &firstLabel,
                                          const QString &secondLabel) const
{
    const Json &settings = m_frame.settings();
    // The general signer applies unless an entry in "signers" names this document type.
    QString signerName = setting("signer");
    QString signerPosition = setting("signerRole");
    for (const Json &signer : readObjects(fieldOf(settings, "signers"))) {
        // The first match wins and replaces both texts. An entry without a position does not fall
        // back to the general role; it prints what value gives for null.
        if (settingText(signer, "document") == documentType) {
            signerName = InstitutionDocument::value(fieldOf(signer, "name"));
            signerPosition = InstitutionDocument::value(fieldOf(signer, "position"));
            break;
        }
    }

    const TextStyle headingStyle = centredStyle(8.5, kNoteGrey);
    const TextStyle nameStyle = centredStyle(9.5, kInk, true);
    const TextStyle placeholderStyle = centredStyle(7.5, kPlaceholderGrey);
    constexpr qreal signingHeight = 66;

    auto placeholder = [&](const QString &text) {
        return Positioned{paragraph(text, placeholderStyle), Qt::AlignHCenter | Qt::AlignBottom, QPointF(0, -6), std::nullopt};
    };
    auto signingColumn = [&](const QString &heading, const QString &name, const QString &detail,
                             std::vector<Positioned> marks) {
        // The signing line is put in first and the marks follow in the order given, so the
        // signature precedes the stamp.
        std::vector<Positioned> area{{rule(Line{0.8, kNoteGrey}), Qt::AlignLeft | Qt::AlignBottom, QPointF(), std::nullopt}};
        for (Positioned &mark : marks)
            area.push_back(std::move(mark));
        return column({paragraph(heading, headingStyle), stack(std::move(area), signingHeight), spacer(4),
                       paragraph(name, nameStyle), paragraph(detail, headingStyle)});
    };

    // Each scale multiplies both sides of its image box and so keeps the proportions: at 1.5 the
    // signature box of 120 by 50 becomes 180 by 75.
    const double signatureScale = institutionMarkScale(settings, "signatureScale");
    const double stampScale = institutionMarkScale(settings, "stampScale");
    std::vector<Positioned> institutionMarks;
    if (const auto bytes = institutionAsset(settings, "signature")) {
        institutionMarks.push_back({image(CheckedImage::fromBytes(*bytes), 120 * signatureScale, 50 * signatureScale),
                                    Qt::AlignHCenter | Qt::AlignBottom, QPointF(0, -2), std::nullopt});
    }
    if (const auto bytes = institutionAsset(settings, "stamp")) {
        // Centred together with 56 pt of empty space on its left: 28 pt right of the centre.
        institutionMarks.push_back({image(CheckedImage::fromBytes(*bytes), 68 * stampScale, 68 * stampScale, 0.88),
                                    Qt::AlignHCenter | Qt::AlignBottom, QPointF(28, 8), std::nullopt});
    }
    // Either image alone is enough to drop the placeholder text.
    if (institutionMarks.empty())
        institutionMarks.push_back(placeholder(QStringLiteral("Assinatura e carimbo")));

    const Block left = signingColumn(firstLabel, signerName, signerPosition, std::move(institutionMarks));
    // The client signs by hand, so this column has the placeholder in every case.
    const Block right = signingColumn(secondLabel, clientName(), QStringLiteral("Documento n.º ") + document(),
                                      {placeholder(QStringLiteral("Assinatura"))});
    return column({spacer(18), row({RowCell{left, ColumnWidth::proportional(1), Qt::AlignLeft | Qt::AlignTop},
                                    RowCell{right, ColumnWidth::proportional(1), Qt::AlignLeft | Qt::AlignTop}},
                                   48)});
}
