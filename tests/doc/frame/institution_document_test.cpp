/*
 * Builds InstitutionDocument frames from settings, lays them out and checks what ends up on the
 * pages. Most tests go from institutionSettings() through create() to a Document of flows, then
 * read the texts and boxes of the PageList that layOut() returns, region by region. Box heights
 * stand in for things that have no text, such as the logo. Two tests go on to real PDF output and
 * read it back with the poppler command line tools, skipping that part where pdftotext is not
 * installed.
 */
#include "doc/frame/institution_document.h"

#include "core/domain/errors.h"
#include "doc/page_list.h"
#include "doc/pdf_writer.h"
#include "features/settings/domain/default_settings.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace doc;

namespace {

// Starts from the defaults and overrides what the tests look for, so changing a value here means
// changing the expected texts too. The spaces around the license are deliberate input: the header
// must show it trimmed. The two switches are JSON booleans, since the text "true" does not turn
// them on.
Json institutionSettings()
{
    Json settings = defaultSettings();
    settings["legalName"] = "Caixa Comunitária de Chókwè, Lda.";
    settings["nuit"] = "400123456";
    settings["license"] = " 12/BM/2024 ";
    settings["documentHeader"] = "Av. Eduardo Mondlane, 45 — Chókwè";
    settings["documentFooter"] = "Linha de apoio 84 000 0000\nwww.caixa.co.mz";
    settings["documentPlace"] = "Chókwè";
    settings["showDate"] = true;
    settings["signer"] = "Rosa Macuácua";
    settings["signerRole"] = "Directora executiva";
    settings["watermarkDocuments"] = true;
    return settings;
}

// Encodes a plain image in memory. The same size has to give the same bytes, because
// aStoredLogoReplacesThePackagedOne() compares the result of one call with that of another.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives three cells a row, in the order of kHeaders, numbered from 1. A count of 0 gives no rows.
std::vector<QStringList> numberedRows(int count)
{
    std::vector<QStringList> rows;
    for (int index = 1; index <= count; ++index)
        rows.push_back({QString::number(index), QStringLiteral("Prestação %1").arg(index), QStringLiteral("1.000,00 MT")});
    return rows;
}

const QStringList kHeaders{QStringLiteral("N.º"), QStringLiteral("Descrição"), QStringLiteral("Valor")};

// A document of one or more flows, each a table of `rows` rows.
PageList laidOut(const InstitutionDocument &frame, std::vector<int> rowsPerFlow)
{
    // Each entry of rowsPerFlow becomes a flow with its own title and table, so {2, 2, 2} yields
    // three flows in one document.
    Document document;
    document.info = frame.info(QStringLiteral("Extracto"));
    for (int rows : rowsPerFlow) {
        Flow flow = frame.flow();
        flow.blocks = {frame.title(QStringLiteral("Extracto"), QStringLiteral("Conta CRE-2026-000001")),
                       frame.table(kHeaders, numberedRows(rows))};
        document.flows.push_back(std::move(flow));
    }
    return layOut(document);
}

// Returns a pointer into page.items, valid only while that page lives, so callers keep the
// PageList in a variable. It is null when the region holds nothing, which the watermark test
// relies on; the tests that read the box at once need a page with a header.
const PlacedItem *firstIn(const Page &page, Region region)
{
    for (const PlacedItem &item : page.items) {
        if (item.region == region)
            return &item;
    }
    return nullptr;
}

// Measures a block by laying it out alone as the body of a single flow and uniting the boxes of
// its body items. Only the first page is looked at, so the block has to fit on one page.
qreal bodyHeight(const InstitutionDocument &frame, Block block)
{
    Document document;
    Flow flow = frame.flow();
    flow.blocks = {std::move(block)};
    document.flows = {flow};
    const PageList pages = layOut(document);
    // A null QRectF united with a box gives that box, so the starting value does not pull the area
    // towards the origin.
    QRectF area;
    for (const PlacedItem &item : pages.pages.front().items) {
        if (item.region == Region::body)
            area |= item.box;
    }
    return area.height();
}

// Returns the tool's standard output, or an empty string if it does not start, runs longer than 60
// seconds or exits with an error. Callers need no check of their own, as their search for a text
// then fails.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class InstitutionDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    // Uses enough rows for a first, a middle and a last page, and expects the same header and
    // footer texts on all of them.
    void everyPageCarriesTheFrameAndItsNumber()
    {
        const auto frame = InstitutionDocument::create(institutionSettings());
        const PageList list = laidOut(frame, {160});
        QVERIFY(list.pages.size() >= 3);
        const int count = int(list.pages.size());
        for (const Page &page : list.pages) {
            // On a list, contains() matches whole entries, so each header line must be a text of
            // its own.
            const QStringList header = page.texts(Region::header);
            QVERIFY(header.contains(QStringLiteral("Caixa Comunitária de Chókwè, Lda.")));
            QVERIFY(header.contains(QStringLiteral("NUIT 400123456 | 12/BM/2024")));
            QVERIFY(header.contains(QStringLiteral("Av. Eduardo Mondlane, 45 — Chókwè")));
            // Joined into one string, the footer can be searched for part of an entry, and
            // endsWith() also proves that the page number comes last.
            const QString footer = page.texts(Region::footer).join(u'\n');
            QVERIFY(footer.contains(QStringLiteral("www.caixa.co.mz")));
            QVERIFY(footer.endsWith(QStringLiteral("Página %1 de %2").arg(page.number).arg(count)));
            // The table's header row opens every page it runs onto.
            QVERIFY(page.texts(Region::body).contains(QStringLiteral("Descrição")));
        }
    }

    // The settings store no logo, so the packaged one is used. It shows only as extra height of
    // the first header; pages two and three must agree with each other.
    void theLogoIsOnlyInTheFirstHeader()
    {
        const auto frame = InstitutionDocument::create(institutionSettings());
        const PageList list = laidOut(frame, {160});
        const qreal first = firstIn(list.pages[0], Region::header)->box.height();
        const qreal second = firstIn(list.pages[1], Region::header)->box.height();
        QCOMPARE(first - second, qreal(70));   // the packaged logo is square
        QCOMPARE(firstIn(list.pages[2], Region::header)->box.height(), second);
    }

    // Two rows fit on a page, so three flows make three pages. The footers must run from 1 to 3
    // over the document instead of starting again at 1 in each flow.
    void pagesAreCountedOverEveryFlow()
    {
        const auto frame = InstitutionDocument::create(institutionSettings());
        const PageList list = laidOut(frame, {2, 2, 2});
        QCOMPARE(int(list.pages.size()), 3);
        for (const Page &page : list.pages)
            QVERIFY(page.texts(Region::footer).contains(QStringLiteral("Página %1 de 3").arg(page.number)));
        // Each flow starts its own first page, but only the document's first page shows the logo.
        QVERIFY(firstIn(list.pages[0], Region::header)->box.height()
                > firstIn(list.pages[1], Region::header)->box.height());
    }

    // The text " null " counts as no name. Its line must vanish from the header, not merely turn
    // empty or show the "--" placeholder.
    void aMissingLegalNameLeavesItsLineOut()
    {
        Json settings = institutionSettings();
        const auto named = InstitutionDocument::create(settings);
        settings["legalName"] = " null ";
        const auto unnamed = InstitutionDocument::create(settings);
        // Both headers are built for the same default context, so the missing line is what makes
        // their heights differ.
        const PageContext page;
        const qreal withName = bodyHeight(named, named.header(page));
        const qreal withoutName = bodyHeight(unnamed, unnamed.header(page));
        QVERIFY(withName - withoutName > 14);
        const PageList list = laidOut(unnamed, {1});
        QVERIFY(!list.pages.front().texts(Region::header).contains(QStringLiteral("--")));
        QCOMPARE(list.pages.front().texts(Region::header).first(), QStringLiteral("NUIT 400123456 | 12/BM/2024"));
    }

    // With the switch on, every page has an item in the background region; with it off, none has.
    void theWatermarkFollowsTheBooleanSwitch()
    {
        Json settings = institutionSettings();
        const PageList on = laidOut(InstitutionDocument::create(settings), {80});
        for (const Page &page : on.pages)
            QVERIFY(firstIn(page, Region::background));
        // The text "true" is not the boolean true and leaves the watermark off.
        settings["watermarkDocuments"] = "true";
        const PageList off = laidOut(InstitutionDocument::create(settings), {80});
        for (const Page &page : off.pages)
            QVERIFY(!firstIn(page, Region::background));
    }

    void aStoredLogoReplacesThePackagedOne()
    {
        Json settings = institutionSettings();
        // Images are stored as base64 text under assets, then the slot name, then "data".
        settings["assets"] = {{"logo", {{"data", pngBytes(200, 100).toBase64().toStdString()}}}};
        const auto frame = InstitutionDocument::create(settings);
        QCOMPARE(frame.logo(), pngBytes(200, 100));
        // Fitted into 70 × 70: 70 × 35, so the first header is 35 pt taller than the others.
        const PageList list = laidOut(frame, {160});
        QCOMPARE(firstIn(list.pages[0], Region::header)->box.height()
                     - firstIn(list.pages[1], Region::header)->box.height(),
                 qreal(35));
    }

    // The data is valid base64 but does not decode to an image. The error must come from create()
    // itself, before anything is laid out.
    void aStoredImageThatIsNoPictureFailsTheDocument()
    {
        Json settings = institutionSettings();
        settings["assets"] = {{"logo", {{"data", QByteArray("GIF89a....").toBase64().toStdString()}}}};
        QVERIFY_THROWS_EXCEPTION(ImageRefused, InstitutionDocument::create(settings));
    }

    // A signer listed for the document type wins over the general signer and signerRole, which
    // serve types without an entry. The date is passed to create(), so the expected text does not
    // depend on the day the test runs.
    void theSignatureNamesTheSignerOfTheDocumentType()
    {
        Json settings = institutionSettings();
        settings["signers"] = Json::array({{{"document", "Recibo"}, {"name", "Jaime Tembe"}, {"position", "Caixa"}}});
        const auto frame = InstitutionDocument::create(settings, QDate(2026, 3, 5));
        const auto textsOf = [&](const QString &type) {
            Document document;
            Flow flow = frame.flow();
            flow.blocks = {frame.signature(type)};
            document.flows = {flow};
            return layOut(document).pages.front().texts(Region::body);
        };
        // The date reads day/month/year without leading zeros: 5 March 2026 is 5/3/2026.
        QCOMPARE(textsOf(QStringLiteral("Recibo")),
                 (QStringList{QStringLiteral("Chókwè, 5/3/2026"), QStringLiteral("Jaime Tembe"), QStringLiteral("Caixa")}));
        QCOMPARE(textsOf(QStringLiteral("Contrato")), (QStringList{QStringLiteral("Chókwè, 5/3/2026"),
                                                                    QStringLiteral("Rosa Macuácua"),
                                                                    QStringLiteral("Directora executiva")}));
        // As with the watermark, only a boolean counts. Without the date the comma after the place
        // goes too.
        settings["showDate"] = "true";
        const auto undated = InstitutionDocument::create(settings, QDate(2026, 3, 5));
        Document document;
        Flow flow = undated.flow();
        flow.blocks = {undated.signature(QStringLiteral("Recibo"))};
        document.flows = {flow};
        QCOMPARE(layOut(document).pages.front().texts(Region::body).first(), QStringLiteral("Chókwè"));
    }

    // Compares the height of a signature block at the default scales with one whose two marks are
    // scaled differently.
    void theMarksBoxGrowsWithTheLargerScale()
    {
        Json settings = institutionSettings();
        const qreal plain = bodyHeight(InstitutionDocument::create(settings),
                                       InstitutionDocument::create(settings).signature(QStringLiteral("Recibo")));
        // With 200 and 50 the rule shows clearly: the larger gives a difference of 74, while the
        // smaller would give -37 and the product of the two 0.
        settings["signatureScale"] = 200;
        settings["stampScale"] = 50;
        settings["assets"] = {{"signature", {{"data", pngBytes(300, 100).toBase64().toStdString()}}},
                              {"stamp", {{"data", pngBytes(100, 100).toBase64().toStdString()}}}};
        const auto scaled = InstitutionDocument::create(settings);
        // 74 × 2 instead of 74 pt high, whether or not images are set.
        QCOMPARE(bodyHeight(scaled, scaled.signature(QStringLiteral("Recibo"))) - plain, qreal(74));
    }

    // Sweeps the table from 40 to 60 rows so that the signature starts at many different heights
    // on the page. Place, name and role must all be on the last page each time.
    void theSignatureIsNeverSplitFromItsName()
    {
        const auto frame = InstitutionDocument::create(institutionSettings());
        for (int rows = 40; rows <= 60; ++rows) {
            Document document;
            Flow flow = frame.flow();
            flow.blocks = {frame.table(kHeaders, numberedRows(rows)), frame.signature(QStringLiteral("Extracto"))};
            document.flows = {flow};
            const PageList list = layOut(document);
            const QStringList last = list.pages.back().texts(Region::body);
            QVERIFY(last.contains(QStringLiteral("Rosa Macuácua")));
            QVERIFY(last.contains(QStringLiteral("Directora executiva")));
            // create() was given no date here, so only the place and the comma before the date are
            // matched.
            QVERIFY(last.filter(QStringLiteral("Chókwè, ")).size() == 1);
        }
    }

    // Compares the complete list of body texts, so an extra or misplaced one fails as well. The
    // title is put in capitals, the blank second argument leaves no line, and markup characters
    // appear literally instead of being read as rich text.
    void informationAndTitlesShowTheirTexts()
    {
        const auto frame = InstitutionDocument::create(institutionSettings());
        Document document;
        Flow flow = frame.flow();
        flow.blocks = {frame.title(QStringLiteral("Recibo de reembolso"), QStringLiteral("  ")),
                       frame.sectionTitle(QStringLiteral("Dados do crédito")),
                       frame.information({QStringLiteral("Cliente: <b>Ana</b> & Filhos"), QStringLiteral("Código: CRE-1")})};
        document.flows = {flow};
        QCOMPARE(layOut(document).pages.front().texts(Region::body),
                 (QStringList{QStringLiteral("RECIBO DE REEMBOLSO"), QStringLiteral("Dados do crédito"),
                              QStringLiteral("Cliente: <b>Ana</b> & Filhos"), QStringLiteral("Código: CRE-1")}));
    }

    // Checks the placeholders of a stored template, including one used twice, in the text of the
    // finished PDF.
    void thePreviewFillsTheTemplate()
    {
        Json settings = institutionSettings();
        settings["templates"] = Json::array(
            {{{"document", "Recibo"}, {"title", "Recibo institucional"}, {"body", "{cliente} e {cliente} na {instituicao}, {referencia}."}}});
        const auto frame = InstitutionDocument::create(settings);
        // There is no template for "Contrato", so preview() has to throw.
        QVERIFY_THROWS_EXCEPTION(ArgumentError, frame.preview(QStringLiteral("Contrato")));
        const QByteArray pdf = frame.preview(QStringLiteral("Recibo"));
        QVERIFY(pdf.startsWith("%PDF-"));
        // The checks above need no tool and have already run; QSKIP only leaves out the reading of
        // the text.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils (pdftotext) is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preview.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        // Closing flushes the data, so the separate pdftotext process reads a complete file.
        file.close();
        // The "-" sends the text to standard output. simplified() turns line breaks into single
        // spaces, so the sentence is found even where the page wraps it.
        const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
        QVERIFY2(text.contains(QStringLiteral(
                     "Amélia Cossa (exemplo) e Amélia Cossa (exemplo) na Caixa Comunitária de Chókwè, Lda., CRE-2026-MPT-000304.")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("PRÉ-VISUALIZAÇÃO - DOCUMENTO DE DEMONSTRAÇÃO")));
        QVERIFY(text.contains(QStringLiteral("25.000,00 MZN")));
    }

    // Repeats the frame checks on a written file, so the step from PageList to PDF is covered as
    // well.
    void theFileShowsTheFrame()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils (pdftotext, pdfinfo) is not installed");
        const auto frame = InstitutionDocument::create(institutionSettings());
        const PageList list = laidOut(frame, {160});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("extracto.pdf"));
        writePdfFile(list, path);
        const QString info = runTool(QStringLiteral("pdfinfo"), {path});
        // The line break after the number matters: without it, a count of 4 would also match 40.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(list.pages.size()))), qPrintable(info));
        // The -meta option prints the XMP metadata, which must carry the institution's name.
        const QString metadata = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), path});
        QVERIFY2(metadata.contains(QStringLiteral("Caixa Comunitária de Chókwè, Lda.")), qPrintable(metadata));
        for (const Page &page : list.pages) {
            const QString number = QString::number(page.number);
            // The same number for -f and -l limits the output to one page, so a header found on
            // another page cannot satisfy the check.
            const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"),
                                                                       number, path, QStringLiteral("-")});
            QVERIFY(text.contains(QStringLiteral("Caixa Comunitária de Chókwè, Lda.")));
            QVERIFY(text.contains(QStringLiteral("NUIT 400123456 | 12/BM/2024")));
            QVERIFY(text.contains(QStringLiteral("Página %1 de %2").arg(page.number).arg(list.pages.size())));
        }
    }
};

// Laying out text needs fonts, and those need a GUI application object, which the guiless variant
// does not create.
QTEST_MAIN(InstitutionDocumentTest)
#include "institution_document_test.moc"
