/*
 * Supplies the credit document tests with sample records and with ways to read back what was
 * produced. The records are plain Json built anew on each call, so a test may change its copy
 * freely. parts() joins a client and settings into the documents under test, layOutBlocks() puts
 * their blocks on pages, and the text readers flatten pages or a PDF into one line to search in.
 */
#include "contract_fixtures.h"

#include "doc/frame/institution_document.h"
#include "features/settings/domain/default_settings.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace contract_fixtures {

Json institutionSettings()
{
    Json settings = defaultSettings();
    settings["legalName"] = "Caixa Comunitária de Chókwè, Lda.";
    settings["tradeName"] = "Caixa Chókwè";
    settings["nuit"] = "400123456";
    settings["address"] = "Av. Eduardo Mondlane, 45, Chókwè";
    settings["documentPlace"] = "Chókwè";
    settings["signer"] = "Rosa Macuácua";
    settings["signerRole"] = "Directora executiva";
    // With this list empty, signer and signerRole above name the signatory until a test puts
    // entries in.
    settings["signers"] = Json::array();
    return settings;
}

Json fullClient()
{
    return Json{{"name", "Amélia Cossa"},
                {"phone", "+258841234567"},
                {"marital_status", "casada"},
                {"nationality", "moçambicana"},
                {"birthplace", "Xai-Xai"},
                {"city", "Chókwè"},
                {"address", "Bairro 3, Chókwè"},
                {"document", "110100123456A"},
                {"document_issued_place", "Maputo"},
                {"document_issued_at", "2020-01-02"}};
}

Json monthlyLoan()
{
    // The amount does not follow from instalments(): six of those rows add up to 60.000,00 MT of
    // principal, against 150.000,00 MT here.
    return Json{{"id", "9f1c2b3a-4d5e-4f60-8a7b-1c2d3e4f5a6b"},
                {"code", "CRE-2026-000042"},
                {"amount_cents", 15000000},
                {"months", 6},
                {"annual_rate_bps", 1800},
                {"rate_period", "monthly"},
                {"purpose", "Compra de stock da mercearia"}};
}

std::vector<Json> instalments(int count)
{
    std::vector<Json> rows;
    // The count must not be negative: as a size_t it would become huge and reserve would throw.
    rows.reserve(size_t(count));
    const QDate first(2026, 2, 5);
    for (int number = 1; number <= count; ++number) {
        // Dates count from the first one, so row 1 falls on 2026-02-05 itself and row 3 on
        // 2026-04-05.
        rows.push_back(Json{{"number", number},
                            {"due_date", first.addMonths(number - 1).toString(Qt::ISODate).toStdString()},
                            {"principal_cents", 1000000},
                            {"interest_cents", 150000}});
    }
    return rows;
}

ClientContractDocuments parts(Json client, Json settings)
{
    return ClientContractDocuments(doc::InstitutionDocument::create(std::move(settings), kIssueDate), std::move(client));
}

doc::PageList layOutBlocks(std::vector<doc::Block> blocks)
{
    doc::Flow flow;
    flow.blocks = std::move(blocks);
    return doc::layOut(doc::Document{{}, {std::move(flow)}});
}

QString bodyText(const doc::Page &page)
{
    return page.texts(doc::Region::body).join(QLatin1Char(' ')).simplified();
}

QString bodyText(const doc::PageList &pages)
{
    QStringList texts;
    for (const doc::Page &page : pages.pages)
        texts << bodyText(page);
    return texts.join(QLatin1Char(' '));
}

bool hasPdfText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString pdfText(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    // Closing writes out the buffered bytes before pdftotext opens the same path.
    file.close();
    QProcess tool;
    // The "-" sends the text to standard output, where it is read below; the PDF goes away with
    // the temporary directory.
    tool.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
}

} // namespace contract_fixtures
