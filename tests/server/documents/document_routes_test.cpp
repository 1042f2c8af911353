/*
 * Requests loan documents and portfolio reports over the server's API and compares what comes back
 * with data the test has stored. PDF bytes go to a temporary file, through two external programs
 * and back as plain text, which is then searched for expected words. Each test runs once per
 * database backend, and the first test to need a backend builds its loans, which all later tests
 * on it share. A test that changes a saved setting must therefore put it back before its first
 * check can fail.
 */
#include "../ledger/ledger_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace testing_support;

// The loan documents and the reports against the real server on both
// databases: the files read back with pdftotext and pdfinfo, framed by the
// institution's saved settings; another institution's ids; a role that may
// not read; hostile text in CSV cells.
namespace {

const QString kLegalName = u"Caixa Comunitária de Documentos, Lda."_qs;
const QString kNuit = u"400999111"_qs;
// The name holds a leading equals sign, quotes and a comma, so a single value tries formula
// defusing, quote doubling and field separation in the CSV files.
const QString kHostileName = u"=HYPERLINK(\"http://mal.example\",\"Clique\")"_qs;

// Both texts stay empty when the file could not be written or a tool gave no output, and the
// searches that follow then fail.
struct PdfText
{
    QString text;   // every page, as pdftotext reads it
    QString info;   // pdfinfo
};

// The tools read from a path, so the bytes take a detour through a temporary directory. It is
// deleted when the function returns, which is why both outputs are captured as strings first.
PdfText readPdf(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"file.pdf"_qs);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    // Closing flushes the buffered bytes; a tool started earlier could find a truncated file.
    file.close();
    const auto run = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        // Blocks for at most 60 seconds. A program that fails to start leaves the output empty.
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    // The -layout option keeps words of one printed line together, which searches for a whole line
    // depend on, and the lone dash sends the text to standard output.
    return {run(u"pdftotext"_qs, {u"-layout"_qs, path, u"-"_qs}), run(u"pdfinfo"_qs, {path})};
}

// Gives 0 when pdfinfo printed no page count, which checkFrame then rejects because it asks for at
// least one page.
int pagesOf(const PdfText &pdf)
{
    const QRegularExpressionMatch match = QRegularExpression(u"Pages:\\s+(\\d+)"_qs).match(pdf.info);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Settings are stored as JSON, so plain text needs surrounding quotes and escapes: 400999111 is
// saved as "400999111". Values that are JSON already, such as [] or {}, are passed without this.
QString quoted(const QString &text)
{
    return QString::fromStdString(Json(text.toStdString()).dump());
}

} // namespace

class DocumentRoutesTest : public QObject
{
    Q_OBJECT

private:
    // The hourly limit on registrations is raised far above what the tests use, so that setting up
    // institutions is not throttled.
    ServerPool m_servers{ServerHarnessOptions{Json::parse(R"({"registrationsPerHour": 100000})"), true}};
    // The two loans are opposites: one has all that the documents can show, the other lacks a
    // payment and a guarantee, so that their absence can be tested. The other institution serves
    // to check that nothing crosses between institutions.
    struct Fixture
    {
        LedgerWorld world;
        QString loanId;        // paid once, with a guarantee
        QString loanCode;
        QString plainLoanId;   // no payment, no guarantee, a hostile client name
        QString plainLoanCode;
        Institution other;
    };
    // One entry per backend. A std::map never moves its elements, so the references that fixture()
    // hands out stay valid when the second backend is added.
    std::map<ServerBackend, Fixture> m_fixtures;

    // Returns the shared data for the server's backend and builds it on the first call. The order
    // matters: settings first, then the full loan with its payment and guarantee, then the plain
    // loan with its renamed client. Later calls return the same object, including whatever earlier
    // tests added to it.
    Fixture &fixture(ServerHarness &server)
    {
        auto found = m_fixtures.find(server.backend());
        if (found != m_fixtures.end())
            return found->second;
        Fixture f{openLedgerWorld(server), {}, {}, {}, {}, {}};
        CreditSeed &seed = *f.world.credit.seed;
        const QString organizationId = f.world.credit.organizationId;
        seed.setting(organizationId, u"legalName"_qs, quoted(kLegalName));
        seed.setting(organizationId, u"nuit"_qs, quoted(kNuit));
        seed.setting(organizationId, u"license"_qs, quoted(u"12/BM/2024"_qs));
        seed.setting(organizationId, u"signer"_qs, quoted(u"Rosa Macuácua"_qs));
        seed.setting(organizationId, u"signers"_qs, u"[]"_qs);

        const QString manager = f.world.credit.token(u"manager"_qs);
        // Amounts are in cents: 1200000 appears on the receipt as 12.000,00 MT, and the payment of
        // 250000 below as 2.500,00 MT.
        const Json loan = disburse(server, manager, approvedRequest(server, f.world, 1200000), f.world.accountId).body;
        f.loanId = textAt(loan, "id");
        f.loanCode = textAt(loan, "code");
        pay(server, manager, f.loanId, f.world.accountId, 250000);
        const QString requestId = textAt(loan, "request_id");
        // The guarantee item is written straight into the table, tied to the request behind the
        // loan. Its 80000000 cents are the 800.000,00 MT that the guarantee contract has to show.
        onServerDatabase(server, [&](server::Transaction &tx) {
            tx.exec(u"INSERT INTO request_guarantee_items (request_id, position, type, description, value_cents, owner, "
                    "registration) VALUES (?, 1, 'Viatura', 'Toyota Hilux de 2019', 80000000, 'Amélia Cossa', 'MMP-12-34')"_qs,
                    {requestId});
        });

        // The world's client is exchanged while the second loan is made, so that the two loans
        // belong to different clients, and is then put back for later tests that create requests
        // in this world.
        const QString clientId = f.world.credit.clientId;
        f.world.credit.clientId = seed.client(manager, u"Cliente Segundo"_qs);
        const Json plain = disburse(server, manager, approvedRequest(server, f.world, 600000), f.world.accountId).body;
        f.world.credit.clientId = clientId;
        f.plainLoanId = textAt(plain, "id");
        f.plainLoanCode = textAt(plain, "code");
        // The update goes past the API, so the name reaches the reports exactly as written here,
        // whatever checks client input may go through.
        onServerDatabase(server, [&](server::Transaction &tx) {
            tx.exec(u"UPDATE clients SET name = ? WHERE id = (SELECT client_id FROM loans WHERE id = ?)"_qs,
                    {kHostileName, f.plainLoanId});
        });
        f.other = server.registerInstitution(u"Outra Instituição"_qs);
        // The local object has been moved from, so the reference must be taken from the map entry
        // that emplace returns.
        return m_fixtures.emplace(server.backend(), std::move(f)).first->second;
    }

    // The id and kind go into the path unescaped. Callers rely on this to send text that is
    // already percent-encoded.
    static JsonReply document(ServerHarness &server, const QString &token, const QString &loanId, const QString &kind)
    {
        return server.api("GET", u"/loans/"_qs + loanId + u"/documents/"_qs + kind, token);
    }

    // Checks the name, the line with tax number and licence, and the page numbering against the
    // saved settings. A failed check here marks the running test as failed but returns only from
    // this helper, so the caller carries on with its own checks.
    static void checkFrame(const PdfText &pdf)
    {
        QVERIFY2(pdf.text.contains(kLegalName), qPrintable(pdf.text.left(2000)));
        QVERIFY(pdf.text.contains(u"NUIT "_qs + kNuit + u" | 12/BM/2024"_qs));
        const int pages = pagesOf(pdf);
        QVERIFY(pages >= 1);
        // The total comes from pdfinfo, so with two pages both "Página 1 de 2" and "Página 2 de 2"
        // must be in the text; a total fixed before the layout was finished would be caught.
        for (int page = 1; page <= pages; ++page)
            QVERIFY(pdf.text.contains(u"Página %1 de %2"_qs.arg(page).arg(pages)));
    }

private slots:
    // A skip raised in initTestCase skips every test in the class, so a machine without the tools
    // reports a skip instead of misleading failures.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_qs).isEmpty()
            || QStandardPaths::findExecutable(u"pdfinfo"_qs).isEmpty())
            QSKIP("poppler-utils (pdftotext, pdfinfo) is not installed");
    }

    // The rows name the database backends, and FETCH_SERVER picks the server for the current row.
    // The other tests below use the same pair of slots.
    void loanDocumentsCarryTheSavedFrame_data() { addServerBackendRows(); }
    void loanDocumentsCarryTheSavedFrame()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        // Any member may read them.
        const QString operatorToken = f.world.credit.token(u"operator"_qs);
        // Each case joins the kind used in the address, the Portuguese stem of the download name
        // and words that only the right data can produce. The loan has a payment and a guarantee,
        // so all four kinds must succeed.
        const struct
        {
            QString kind;
            QString fileStem;
            QStringList texts;
        } cases[] = {
            {u"disbursement-receipt"_qs, u"recibo-desembolso"_qs,
             {u"RECIBO DE DESEMBOLSO"_qs, u"12.000,00 MT"_qs, u"Caixa principal"_qs, u"Rosa Macuácua"_qs}},
            {u"repayment-receipt"_qs, u"recibo-reembolso"_qs, {u"RECIBO DE REEMBOLSO"_qs, u"2.500,00 MT"_qs, u"M-Pesa"_qs}},
            {u"guarantee"_qs, u"contrato-garantia"_qs, {u"CONTRATO DE GARANTIA"_qs, u"Toyota Hilux de 2019"_qs, u"800.000,00 MT"_qs}},
            {u"credit-statement"_qs, u"extracto"_qs, {u"EXTRACTO DE CRÉDITO"_qs, u"Plano de prestações"_qs, u"2.500,00"_qs}},
        };
        for (const auto &item : cases) {
            const JsonReply reply = document(server, operatorToken, f.loanId, item.kind);
            // The start of the raw answer goes into the failure message, because a refused
            // document carries its reason there instead of a PDF.
            QVERIFY2(reply.status == 200, qPrintable(item.kind + u' ' + QString::fromUtf8(reply.raw.left(300))));
            QCOMPARE(reply.header("content-type"), QByteArray("application/pdf"));
            // The download name is the stem, a hyphen and the loan code, so files of different
            // loans do not overwrite each other.
            QCOMPARE(reply.header("content-disposition"),
                     (u"attachment; filename=\""_qs + item.fileStem + u'-' + f.loanCode + u".pdf\""_qs).toUtf8());
            const PdfText pdf = readPdf(reply.raw);
            checkFrame(pdf);
            QVERIFY(pdf.text.contains(f.loanCode));
            QVERIFY(pdf.text.contains(u"Amélia Cossa"_qs));
            for (const QString &text : item.texts)
                QVERIFY2(pdf.text.contains(text), qPrintable(item.kind + u": "_qs + text));
        }
    }

    void theStatementListsEveryInstallment_data() { addServerBackendRows(); }
    void theStatementListsEveryInstallment()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString manager = f.world.credit.token(u"manager"_qs);
        const Json installments = installmentsOf(server, manager, f.loanId);
        // Without this minimum an empty list would skip the loop below and the test would pass
        // without checking anything.
        QVERIFY(installments.size() >= 3);
        const PdfText pdf = readPdf(document(server, manager, f.loanId, u"credit-statement"_qs).raw);
        for (const Json &row : installments) {
            // The API gives due dates in ISO form while the document prints day, month and year,
            // so each one is converted before the search.
            const QDate due = QDate::fromString(textAt(row, "due_date"), Qt::ISODate);
            QVERIFY2(pdf.text.contains(due.toString(u"dd/MM/yyyy"_qs)), qPrintable(textAt(row, "due_date")));
        }
    }

    void missingPiecesAndStrangersGet404_data() { addServerBackendRows(); }
    // Each group changes one thing and keeps the rest valid: the missing piece, the kind, the id,
    // the caller. All of them answer 404, and only a call without a token gets 401.
    void missingPiecesAndStrangersGet404()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString manager = f.world.credit.token(u"manager"_qs);
        // The plain loan exists and belongs to the caller, so the 404 is about the missing
        // payment, and the message has to say so.
        JsonReply reply = document(server, manager, f.plainLoanId, u"repayment-receipt"_qs);
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.message(), u"Este crédito ainda não tem pagamentos."_qs);
        QCOMPARE(document(server, manager, f.plainLoanId, u"guarantee"_qs).status, 404);
        // The last kind hides slashes in percent-encoding, so it arrives as a single path segment
        // and must be treated as one more unknown name.
        for (const QString &kind : {u"contract"_qs, u"debt-confession"_qs, u"unknown"_qs, u"..%2F..%2Fetc"_qs})
            QCOMPARE(document(server, manager, f.loanId, kind).status, 404);
        // Three ways to miss: text that is no UUID, a proper UUID that no loan has, and an encoded
        // piece of SQL. None may cause a server error or match a row.
        for (const QString &id : {u"not-a-uuid"_qs, ServerHarness::newUuid(), u"1%27%20OR%201%3D1"_qs})
            QCOMPARE(document(server, manager, id, u"credit-statement"_qs).status, 404);
        // Another institution's manager asks for this institution's loan.
        for (const QString &kind : {u"disbursement-receipt"_qs, u"repayment-receipt"_qs, u"guarantee"_qs,
                                   u"credit-statement"_qs})
            QCOMPARE(document(server, f.other.accessToken, f.loanId, kind).status, 404);
        QCOMPARE(document(server, QString(), f.loanId, u"credit-statement"_qs).status, 401);
    }

    void reportsAreTheManagers_data() { addServerBackendRows(); }
    void reportsAreTheManagers()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        for (const QString &path : {u"/reports/portfolio"_qs, u"/reports/portfolio.csv"_qs, u"/reports/portfolio.pdf"_qs,
                                   u"/reports/central-bank.csv"_qs, u"/reports/central-bank.pdf"_qs}) {
            for (const QString &role : {u"operator"_qs, u"analyst"_qs}) {
                // The analyst was promoted to manager by the ledger world; only the operator is refused.
                const int expected = role == u"operator" ? 403 : 200;
                QCOMPARE(server.api("GET", path, f.world.credit.token(role)).status, expected);
            }
            // With no token the answer is 401, distinct from the 403 for a known user whose role
            // is too low.
            QCOMPARE(server.api("GET", path, QString()).status, 401);
        }
    }

    void theSummaryAgreesWithTheLedger_data() { addServerBackendRows(); }
    // Works out the figures a second time from the loan list and from direct counts, then compares
    // them with the report. The counts are taken during the test instead of being fixed numbers,
    // because other tests share the same institution.
    void theSummaryAgreesWithTheLedger()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString manager = f.world.credit.token(u"manager"_qs);
        const JsonReply reply = server.api("GET", u"/reports/portfolio"_qs, manager);
        QCOMPARE(reply.status, 200);
        qint64 balance = 0;
        qint64 overdue = 0;
        // The sums are complete only while all loans of the institution fit into this one page of
        // 200.
        const JsonReply loans = server.api("GET", u"/loans?limit=200"_qs, manager);
        for (const Json &loan : loans.body["data"]) {
            const QString status = textAt(loan, "status");
            // Loans in any other status are left out of both sums, as the report must do too.
            if (status == u"active" || status == u"overdue") {
                balance += centsAt(loan, "balance_cents");
                overdue += centsAt(loan, "overdue_cents");
            }
        }
        // Rules out a match of zero with zero, which would prove nothing.
        QVERIFY(balance > 0);
        QCOMPARE(centsAt(reply.body, "outstanding_cents"), balance);
        QCOMPARE(centsAt(reply.body, "overdue_cents"), overdue);
        // Clients and requests counted apart: an archived client, a business and
        // an open request must each move the figures by one.
        CreditSeed &seed = *f.world.credit.seed;
        const QString organizationId = f.world.credit.organizationId;
        // Every query must name its result n and take the organization id as its single parameter.
        const auto count = [&](const QString &sql) {
            return centsAt(seed.rows(sql, {organizationId})[0], "n");
        };
        const qint64 individuals = count(
            u"SELECT COUNT(*) AS n FROM clients WHERE organization_id = ? AND archived = FALSE AND client_type = 'individual'"_qs);
        const qint64 businesses =
            count(u"SELECT COUNT(*) AS n FROM businesses WHERE organization_id = ? AND deleted_at IS NULL AND active = TRUE"_qs);
        // A request is pending until it reaches one of these four stages, so an approved one that
        // is not yet disbursed still counts.
        const qint64 open = count(u"SELECT COUNT(*) AS n FROM requests WHERE organization_id = ? AND stage NOT IN "
                                  "('rejected', 'disbursed', 'archived', 'cancelled')"_qs);
        QCOMPARE(centsAt(reply.body, "clients"), individuals + businesses);
        QCOMPARE(centsAt(reply.body, "pending_requests"), open);
        const QString archived = seed.client(manager, u"Cliente Arquivado"_qs, true);
        QVERIFY(!archived.isEmpty());
        // The archived client must leave the figure as it was.
        QCOMPARE(centsAt(server.api("GET", u"/reports/portfolio"_qs, manager).body, "clients"), individuals + businesses);
        // The request is approved but never disbursed, so it adds exactly one pending request. It
        // remains in the shared data after this test.
        const Json request = approvedRequest(server, f.world, 300000);
        QCOMPARE(textAt(request, "stage"), u"approved"_qs);
        QCOMPARE(centsAt(server.api("GET", u"/reports/portfolio"_qs, manager).body, "pending_requests"), open + 1);
        // Another institution sees its own (empty) portfolio.
        const JsonReply other = server.api("GET", u"/reports/portfolio"_qs, f.other.accessToken);
        QCOMPARE(other.status, 200);
        QCOMPARE(centsAt(other.body, "outstanding_cents"), qint64(0));
    }

    void csvFilesAreSafeForSpreadsheets_data() { addServerBackendRows(); }
    void csvFilesAreSafeForSpreadsheets()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString manager = f.world.credit.token(u"manager"_qs);
        for (const QString &path : {u"/reports/portfolio.csv"_qs, u"/reports/central-bank.csv"_qs}) {
            const JsonReply reply = server.api("GET", path, manager);
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.header("content-type"), QByteArray("text/csv; charset=utf-8"));
            QVERIFY(reply.header("content-disposition").startsWith("attachment; filename=\""));
            // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs
            // recognise the encoding of accented letters. The quote right behind it shows that
            // even the first header field is quoted.
            QVERIFY(reply.raw.startsWith("\xEF\xBB\xBF\""));
            const QString text = QString::fromUtf8(reply.raw);
            QVERIFY(text.contains(u"\"" + f.loanCode + u"\""));
            // The hostile name is one quoted field prefixed with ', its quotes doubled.
            QVERIFY2(text.contains(u"\"'=HYPERLINK(\"\"http://mal.example\"\",\"\"Clique\"\")\""_qs), qPrintable(text));
            // No field may begin with the bare formula. The leading apostrophe required above is
            // what makes a spreadsheet take the cell as text.
            QVERIFY(!text.contains(u",\"=HYPERLINK"_qs));
            // Finds any line feed without a carriage return before it, so every line must end in
            // CRLF.
            QVERIFY(!text.contains(QRegularExpression(u"[^\\r]\\n"_qs)));
            // Another institution's file holds none of these loans.
            const JsonReply other = server.api("GET", path, f.other.accessToken);
            QCOMPARE(other.status, 200);
            QVERIFY(!QString::fromUtf8(other.raw).contains(f.loanCode));
        }
        const QString bank = QString::fromUtf8(server.api("GET", u"/reports/central-bank.csv"_qs, manager).raw);
        // The whole header row is matched, with its thirteen columns in order, quoted, and closed
        // by its line ending; a renamed or moved column fails here.
        QVERIFY(bank.contains(u"\"Nº Operação\",\"Cliente\",\"Desembolso\",\"Montante\",\"Finalidade\",\"Prestação\","
                              "\"Periodicidade\",\"Vencimento\",\"Taxa\",\"Em dívida\",\"Em atraso\",\"Dias atraso\",\"PPE\"\r\n"_qs));
    }

    void reportPdfsCarryTheSavedFrame_data() { addServerBackendRows(); }
    void reportPdfsCarryTheSavedFrame()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString manager = f.world.credit.token(u"manager"_qs);
        const JsonReply portfolio = server.api("GET", u"/reports/portfolio.pdf"_qs, manager);
        QCOMPARE(portfolio.status, 200);
        QCOMPARE(portfolio.header("content-type"), QByteArray("application/pdf"));
        PdfText pdf = readPdf(portfolio.raw);
        checkFrame(pdf);
        QVERIFY(pdf.text.contains(u"CARTEIRA DE CRÉDITO"_qs));
        QVERIFY(pdf.text.contains(f.loanCode));
        QVERIFY(pdf.text.contains(f.plainLoanCode));
        // A4 in points, upright; the central bank report below swaps the two numbers.
        QVERIFY(pdf.info.contains(u"595 x 842"_qs));

        const JsonReply bank = server.api("GET", u"/reports/central-bank.pdf"_qs, manager);
        QCOMPARE(bank.status, 200);
        pdf = readPdf(bank.raw);
        checkFrame(pdf);
        QVERIFY(pdf.text.contains(f.loanCode));
        QVERIFY(pdf.info.contains(u"842 x 595"_qs));   // landscape for thirteen columns
        // Hostile text prints as text in a PDF.
        QVERIFY(pdf.text.contains(u"=HYPERLINK"_qs));
    }

    void documentsFollowTheSavedSettings_data() { addServerBackendRows(); }
    // Shows that the frame is read from the settings for each request: a new legal name appears in
    // the next document without a restart.
    void documentsFollowTheSavedSettings()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString manager = f.world.credit.token(u"manager"_qs);
        const QString renamed = u"Caixa Renomeada, SA"_qs;
        f.world.credit.seed->setting(f.world.credit.organizationId, u"legalName"_qs, quoted(renamed));
        const PdfText pdf = readPdf(document(server, manager, f.loanId, u"disbursement-receipt"_qs).raw);
        // The old name is restored before any check, since a failing QVERIFY returns at once and
        // would leave the changed name to all later tests on this backend.
        f.world.credit.seed->setting(f.world.credit.organizationId, u"legalName"_qs, quoted(kLegalName));
        QVERIFY(pdf.text.contains(renamed));
        QVERIFY(!pdf.text.contains(kLegalName));
        // A stored value that is no JSON keeps the default instead of failing the document.
        onServerDatabase(server, [&](server::Transaction &tx) {
            // The fixture has already saved this key, so the update finds a row to spoil.
            tx.exec(u"UPDATE organization_settings SET value_json = '{broken' WHERE organization_id = ? AND key = 'nuit'"_qs,
                    {f.world.credit.organizationId});
        });
        const JsonReply reply = document(server, manager, f.loanId, u"disbursement-receipt"_qs);
        f.world.credit.seed->setting(f.world.credit.organizationId, u"nuit"_qs, quoted(kNuit));
        QCOMPARE(reply.status, 200);
        // The default for an unreadable tax number is printed as nine zeros.
        QVERIFY(readPdf(reply.raw).text.contains(u"NUIT 000000000"_qs));
    }

    void aStoredImageThatIsNoPictureIsNamed_data() { addServerBackendRows(); }
    void aStoredImageThatIsNoPictureIsNamed()
    {
        FETCH_SERVER(m_servers, server);
        Fixture &f = fixture(server);
        const QString manager = f.world.credit.token(u"manager"_qs);
        Json assets = Json::object();
        // The Base64 is valid, so decoding succeeds and the refusal has to come from looking at
        // the image bytes themselves.
        assets["logo"] = {{"data", QByteArray("GIF89a not a png").toBase64().toStdString()}};
        f.world.credit.seed->setting(f.world.credit.organizationId, u"assets"_qs, QString::fromStdString(assets.dump()));
        const JsonReply receipt = document(server, manager, f.loanId, u"disbursement-receipt"_qs);
        const JsonReply report = server.api("GET", u"/reports/portfolio.pdf"_qs, manager);
        const JsonReply figures = server.api("GET", u"/reports/portfolio"_qs, manager);
        // All three answers are collected first and the images cleared before the checks, so a
        // failure cannot leave the bad logo behind for other tests.
        f.world.credit.seed->setting(f.world.credit.organizationId, u"assets"_qs, u"{}"_qs);
        for (const JsonReply &reply : {receipt, report}) {
            // A loan document and a report are both refused with 422 and a message that points to
            // the institution's images, so the user learns which setting to correct.
            QCOMPARE(reply.status, 422);
            QVERIFY2(reply.message().startsWith(u"Uma imagem das definições da instituição"_qs), qPrintable(reply.message()));
        }
        QCOMPARE(figures.status, 200);   // figures need no frame
        // The same document works again once the image is gone, so the stored image was the only
        // cause of the refusal.
        QCOMPARE(document(server, manager, f.loanId, u"disbursement-receipt"_qs).status, 200);
    }
};

QTEST_MAIN(DocumentRoutesTest)
#include "document_routes_test.moc"
