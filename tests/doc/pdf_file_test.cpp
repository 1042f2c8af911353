/*
 * Writes a sample document to a PDF and inspects the file from outside with the poppler command
 * line tools. initTestCase lays out the document once and stores the pages and the path, and the
 * tests then compare what the tools report with that page list. runTool starts a tool and returns
 * its output, and infoField picks one value from it. The thread test repeats layout and writing
 * concurrently and expects the texts of the stored pages.
 */
#include "page_frame.h"

#include "doc/pdf_writer.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <future>

using namespace doc;
using doc_test::framedFlow;
using doc_test::numberedTable;
using doc_test::pageFooter;

namespace {

// Runs a poppler tool; an empty result when it cannot run.
QString runTool(const QString &program, const QStringList &arguments)
{
    // A tool that is not installed lands in the same branch, as waitForFinished returns false when
    // the process never started. The limit is one minute. Callers cannot tell a failure from a run
    // that printed nothing.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Returns the value of the first line that begins with the field name and a colon: "Pages:   5"
// gives "5" for "Pages". A missing field gives an empty string, which toInt turns into 0.
QString infoField(const QString &info, const QString &field)
{
    for (const QString &line : info.split(u'\n')) {
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    }
    return QString();
}

// Builds an equal document on each call and touches no shared state, so the worker threads can
// call it at the same time and compare their results with the stored pages.
Document sampleDocument()
{
    Document document;
    // The angle brackets and the ampersand in the second value are there for the metadata test,
    // which expects them escaped as XML.
    document.info = {QStringLiteral("Extracto de crédito"), QStringLiteral("Caixa Comunitária <Teste> & Filhos"),
                     QStringLiteral("Orbalend")};
    Flow statement = framedFlow();
    statement.blocks = {
        paragraph(QStringLiteral("EXTRACTO DE CRÉDITO"), TextStyle{20, true}.withAlignment(Qt::AlignHCenter)),
        paragraph(RichText::fromMarkup(QStringLiteral("<b>Cliente:</b> %1"), {QStringLiteral("<b>Ana</b> Muianga")})),
        spacer(12),
        numberedTable(120),
    };
    Flow annex = framedFlow(PageSetup::a4Landscape());
    // The table in the annex puts a header row on the landscape page too, and
    // everyPageShowsItsTexts looks for that row on each page.
    annex.blocks = {paragraph(QStringLiteral("Anexo em paisagem")), numberedTable(4)};
    document.flows = {statement, annex};
    return document;
}

} // namespace

class PdfFileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test calls this function before the tests, and a skip here skips all of them.
        // pdffonts is not looked for, because just one test needs it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("poppler-utils (pdftotext, pdfinfo) is not installed");
        QVERIFY(m_folder.isValid());
        m_pages = layOut(sampleDocument());
        m_path = m_folder.filePath(QStringLiteral("extracto.pdf"));
        writePdfFile(m_pages, m_path);
        // The temporary folder disappears with the test object, so this variable names a place for
        // a copy to look at. QFile::copy does not replace an existing file.
        if (qEnvironmentVariableIsSet("ORBALEND_KEEP_PDF"))
            QFile::copy(m_path, qEnvironmentVariable("ORBALEND_KEEP_PDF"));
    }

    void theFileHasThePagesOfThePageList()
    {
        const QString info = runTool(QStringLiteral("pdfinfo"), {m_path});
        QVERIFY(!info.isEmpty());
        QCOMPARE(infoField(info, QStringLiteral("Pages")).toInt(), int(m_pages.pages.size()));
        QCOMPARE(infoField(info, QStringLiteral("Title")), QStringLiteral("Extracto de crédito"));
        QCOMPARE(infoField(info, QStringLiteral("Creator")), QStringLiteral("Orbalend"));
        // The writer rounds A4's media box to whole points.
        QVERIFY(infoField(info, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842")));
        // Asks for the last page alone, which belongs to the landscape annex. With a page range
        // pdfinfo puts the page number into the size label, so the whole output is searched
        // instead of using infoField.
        const QString last = runTool(QStringLiteral("pdfinfo"),
                                     {QStringLiteral("-f"), QString::number(m_pages.pages.size()), QStringLiteral("-l"),
                                      QString::number(m_pages.pages.size()), m_path});
        QVERIFY2(last.contains(QStringLiteral("842 x 595")), qPrintable(last));
    }

    void theAuthorIsInTheMetadata()
    {
        // Prints the XML metadata as stored, so the characters must appear as entities, escaped
        // exactly once.
        const QString metadata = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), m_path});
        QVERIFY(metadata.contains(QStringLiteral("Caixa Comunitária &lt;Teste&gt; &amp; Filhos")));
    }

    void everyPageShowsItsTexts()
    {
        const int count = int(m_pages.pages.size());
        for (const Page &page : m_pages.pages) {
            // Equal first and last page numbers limit the output to one page, so a text that
            // landed on a neighbouring page is not found. The final dash sends the text to
            // standard output.
            const QString text = runTool(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-f"), QString::number(page.number), QStringLiteral("-l"),
                                          QString::number(page.number), QStringLiteral("-layout"), m_path,
                                          QStringLiteral("-")});
            QVERIFY2(text.contains(pageFooter(page.number, count)), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Descrição")));   // the header row, on every page
            QVERIFY(text.contains(QStringLiteral("NUIT 400123456")));
            for (const QString &shown : page.texts(Region::body)) {
                if (!shown.isEmpty())
                    QVERIFY2(text.contains(shown), qPrintable(shown));
            }
        }
    }

    void dataWithMarkupPrintsLiterally()
    {
        const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                   QStringLiteral("-l"), QStringLiteral("1"), m_path,
                                                                   QStringLiteral("-")});
        // The tags around "Cliente:" belong to the template and vanish, while those inside the
        // filled-in value are printed as text.
        QVERIFY2(text.contains(QStringLiteral("Cliente: <b>Ana</b> Muianga")), qPrintable(text));
    }

    void theFontIsEmbedded()
    {
        const QString fonts = runTool(QStringLiteral("pdffonts"), {m_path});
        if (fonts.isEmpty())
            QSKIP("pdffonts is not installed");
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
        QVERIFY(fonts.contains(QStringLiteral("LiberationSans-Bold")));
        // The first two lines of the pdffonts output are the column titles and a ruler.
        for (const QString &line : fonts.split(u'\n').mid(2)) {
            if (!line.trimmed().isEmpty())
                QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));   // embedded
        }
    }

    // The server lays documents out on its handler threads, several at once.
    void workerThreadsLayOutAndWriteTheSameDocument()
    {
        std::vector<std::future<std::pair<QStringList, QByteArray>>> runs;
        for (int i = 0; i < 4; ++i) {
            // The async policy forces real threads; the default may defer the work until get() and
            // run it on the test's own thread. The lambda captures nothing, so each run has its
            // own document and pages.
            runs.push_back(std::async(std::launch::async, [] {
                const PageList list = layOut(sampleDocument());
                QStringList texts;
                for (const Page &page : list.pages)
                    texts += page.texts();
                return std::make_pair(texts, writePdf(list));
            }));
        }
        QStringList expected;
        for (const Page &page : m_pages.pages)
            expected += page.texts();
        for (auto &run : runs) {
            // get() waits for the thread and rethrows an exception raised in it, so the
            // comparisons take place on the test's thread.
            const auto [texts, bytes] = run.get();
            QCOMPARE(texts, expected);
            const QString path = m_folder.filePath(QStringLiteral("thread.pdf"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            // Closing flushes the data before pdfinfo opens the file. The same path serves all
            // four rounds, hence the truncation.
            file.close();
            const QString info = runTool(QStringLiteral("pdfinfo"), {path});
            QCOMPARE(infoField(info, QStringLiteral("Pages")).toInt(), int(m_pages.pages.size()));
        }
    }

    void aFailedWriteLeavesTheEarlierFileWhole()
    {
        const auto read = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = read(m_path);
        // An unreadable file would give an empty array both times and the comparison below would
        // pass, so real content is required first.
        QVERIFY(before.startsWith("%PDF-"));
        // A document that cannot be painted replaces nothing.
        QVERIFY_THROWS_EXCEPTION(StateError, writePdfFile(PageList{}, m_path));
        QCOMPARE(read(m_path), before);

        // The folder in this path is never created, so the file cannot be opened for writing.
        const QString nowhere = m_folder.filePath(QStringLiteral("sem-pasta/extracto.pdf"));
        QVERIFY_THROWS_EXCEPTION(StateError, writePdfFile(m_pages, nowhere));
        QVERIFY(!QFile::exists(nowhere));
    }

private:
    QTemporaryDir m_folder;
    PageList m_pages;
    QString m_path;
};

QTEST_MAIN(PdfFileTest)
#include "pdf_file_test.moc"
