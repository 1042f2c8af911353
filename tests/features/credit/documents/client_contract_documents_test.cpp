/*
 * Checks the building blocks of the client contract: the particulars of client and institution,
 * the summary, the clauses, the instalment plan and the signature columns. Each test builds the
 * documents from the fixtures, changing a setting or a record where it needs to. Particulars are
 * compared as plain strings, while blocks are laid out on pages first and read back as a list of
 * body texts. Those comparisons therefore depend on the order in which cells are laid out as well
 * as on their wording.
 */
#include "features/credit/documents/client_contract_documents.h"

#include "contract_fixtures.h"
#include "core/domain/errors.h"
#include "doc/page_list.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace contract_fixtures;

// Lets a Json value be a column of the data tables, fetched by type with QFETCH.
Q_DECLARE_METATYPE(Json)

namespace {

// Draws and encodes a small plain picture in memory, so the signature and stamp test needs no
// image file. The result is base64 text, the form in which the settings hold an asset's data.
QString pngBase64()
{
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// The texts of the rows of a laid-out plan table, one list per row.
QStringList pageTexts(const doc::PageList &pages)
{
    // The body texts of all pages run into one flat list in page order, so a comparison need not
    // know on which page a text falls. Other regions of the page are left out.
    QStringList texts;
    for (const doc::Page &page : pages.pages)
        texts += page.texts(doc::Region::body);
    return texts;
}

} // namespace

class ClientContractDocumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void particulars_data()
    {
        QTest::addColumn<Json>("client");
        QTest::addColumn<QString>("birthplace");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("document");
        QTest::newRow("all given") << fullClient() << QStringLiteral("Xai-Xai") << QStringLiteral("Bairro 3, Chókwè")
                                   << QStringLiteral("110100123456A");
        // One city fills both the birthplace and the address, and document_number is read because
        // document is absent.
        QTest::newRow("city stands in") << Json{{"city", "Chókwè"}, {"document_number", "A1"}}
                                        << QStringLiteral("Chókwè") << QStringLiteral("Chókwè") << QStringLiteral("A1");
        // Only the address looks at location, and it does so before city: Matola becomes the
        // address while the birthplace still takes Chókwè.
        QTest::newRow("location before city") << Json{{"location", "Matola"}, {"city", "Chókwè"}}
                                              << QStringLiteral("Chókwè") << QStringLiteral("Matola")
                                              << QStringLiteral("--");
        // An empty text is a value that holds nothing: it prints "--" and keeps the next key out.
        QTest::newRow("empty text counts as present")
            << Json{{"birthplace", ""}, {"address", ""}, {"city", "Chókwè"}, {"document", ""}, {"document_number", "A1"}}
            << QStringLiteral("--") << QStringLiteral("--") << QStringLiteral("--");
        // Unlike an empty text, a null lets the search go on to the next key, so the city fills
        // both places. No document key is given at all, hence the "--".
        QTest::newRow("null counts as absent")
            << Json{{"birthplace", nullptr}, {"address", nullptr}, {"city", "Chókwè"}}
            << QStringLiteral("Chókwè") << QStringLiteral("Chókwè") << QStringLiteral("--");
        // A default Json is null rather than an empty object, so the lookups have to cope with a
        // client that cannot hold keys.
        QTest::newRow("no client record") << Json() << QStringLiteral("--") << QStringLiteral("--") << QStringLiteral("--");
    }
    void particulars()
    {
        QFETCH(Json, client);
        QFETCH(QString, birthplace);
        QFETCH(QString, address);
        QFETCH(QString, document);
        const ClientContractDocuments documents = parts(client);
        QCOMPARE(documents.birthplace(), birthplace);
        QCOMPARE(documents.address(), address);
        QCOMPARE(documents.document(), document);
    }

    void institutionParticulars()
    {
        Json settings = institutionSettings();
        // A NUIT made of blanks must print as "--", not as a gap in the contract.
        settings["nuit"] = " ";
        const ClientContractDocuments documents = parts(fullClient(), settings);
        QCOMPARE(documents.institution(), QStringLiteral("Caixa Comunitária de Chókwè, Lda."));
        QCOMPARE(documents.place(), QStringLiteral("Chókwè"));
        // The day is the issue date passed in by the fixtures, 2026-01-20, and not the clock's, so
        // the expected text stays the same on any day.
        QCOMPARE(documents.today(), QStringLiteral("20/01/2026"));
        QCOMPARE(documents.representative(), QStringLiteral("Rosa Macuácua"));
        QCOMPARE(documents.representativeRole(), QStringLiteral("Directora executiva"));
        QCOMPARE(documents.institutionAddress(), QStringLiteral("Av. Eduardo Mondlane, 45, Chókwè"));
        QCOMPARE(documents.institutionNuit(), QStringLiteral("--"));
        // The text brings its own leading comma and joins two client keys, the place and the date
        // of issue; 2020-01-02 turns into 02/01/2020.
        QCOMPARE(documents.documentIssue(), QStringLiteral(", emitido em Maputo a 02/01/2020"));
    }

    void summaryFillsTwoPairsToARow()
    {
        const ClientContractDocuments documents = parts();
        const doc::PageList pages = layOutBlocks({documents.summary(
            {{QStringLiteral("Mutuante"), QStringLiteral("Caixa")}, {QStringLiteral("Prazo"), QStringLiteral("6 mês(es)")},
             {QStringLiteral("Finalidade"), QStringLiteral("Stock")}})});
        // Labels come out in capitals, values as given. The third pair sits alone in the second
        // row, and the free half of that row shows up as the single empty text at the end.
        QCOMPARE(pageTexts(pages), (QStringList{QStringLiteral("MUTUANTE"), QStringLiteral("Caixa"), QStringLiteral("PRAZO"),
                                                QStringLiteral("6 mês(es)"), QStringLiteral("FINALIDADE"),
                                                QStringLiteral("Stock"), QString()}));
    }

    void clausePoints_data()
    {
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one point has no ordinal")
            << QStringList{QStringLiteral("Único.")}
            << QStringList{QStringLiteral("Cláusula 7.ª  -  Garantias"), QStringLiteral("Único.")};
        // Each ordinal is a text of its own in front of its point, so three points and the heading
        // give seven texts.
        QTest::newRow("three points are numbered")
            << QStringList{QStringLiteral("A."), QStringLiteral("B."), QStringLiteral("C.")}
            << QStringList{QStringLiteral("Cláusula 7.ª  -  Garantias"), QStringLiteral("1."), QStringLiteral("A."),
                           QStringLiteral("2."), QStringLiteral("B."), QStringLiteral("3."), QStringLiteral("C.")};
    }
    void clausePoints()
    {
        QFETCH(QStringList, points);
        QFETCH(QStringList, texts);
        const ClientContractDocuments documents = parts();
        QCOMPARE(pageTexts(layOutBlocks(documents.clause(7, QStringLiteral("Garantias"), points))), texts);
    }

    void clauseHeadingMovesWithItsFirstPoint()
    {
        const ClientContractDocuments documents = parts();
        // Fill the page until a heading would sit at its foot.
        for (int filler = 1; filler < 120; ++filler) {
            // The spacer grows in steps of 6 pt, from 6 to 714, so the heading starts a little
            // lower on each pass and at some height would be the last thing to fit on the page.
            std::vector<doc::Block> blocks{doc::spacer(filler * 6)};
            // The 400 letters each become "texto ", 2400 characters in all, which makes the first
            // point run over many lines.
            for (doc::Block &block : documents.clause(5, QStringLiteral("Mora e incumprimento"),
                                                      {QStringLiteral("Ponto um, longo: ") + QString(400, u'a').replace(u'a', QStringLiteral("texto ")),
                                                       QStringLiteral("Ponto dois.")}))
                blocks.push_back(block);
            const doc::PageList pages = layOutBlocks(std::move(blocks));
            for (const doc::Page &page : pages.pages) {
                const QStringList texts = page.texts(doc::Region::body);
                // A page whose last body text is the heading has lost the first point to the next
                // page. The check for an empty list comes first because last() needs an element.
                if (!texts.isEmpty() && texts.last().startsWith(QStringLiteral("Cláusula")))
                    QFAIL(qPrintable(QStringLiteral("heading alone at the foot of page %1 with %2 pt above")
                                         .arg(page.number)
                                         .arg(filler * 6)));
            }
        }
    }

    void planRowsAndBalances()
    {
        // The rows come out of order and in mixed forms: a principal as text, a due date without
        // padding and an interest that cannot be read. The plan has to sort them by number, read
        // the first two and count the last as zero.
        std::vector<Json> rows{
            Json{{"number", 3}, {"due_date", "2026-04-05"}, {"principal_cents", 10000}, {"interest_cents", 500}},
            Json{{"number", 1}, {"due_date", "2026-02-05"}, {"principal_cents", "10000"}, {"interest_cents", 700}},
            Json{{"number", 2}, {"due_date", "2026-3-5"}, {"principal_cents", 10000}, {"interest_cents", "x"}},
        };
        const ClientContractDocuments documents = parts();
        const QStringList texts = pageTexts(layOutBlocks(documents.schedule(monthlyLoan(), rows)));
        // The totals come from the rows, not from the loan's 150.000,00 MT: three times 100,00 is
        // 300,00 and 7,00 + 0,00 + 5,00 is 12,00, together 312,00. The balance starts at 300,00
        // and falls by each principal to 200,00, 100,00 and 0,00. The first due date is that of
        // row number 1, although it is given second.
        const QStringList expected{
            QStringLiteral("CAPITAL FINANCIADO"), QStringLiteral("300,00 MT"),
            QStringLiteral("TOTAL DE JUROS"), QStringLiteral("12,00 MT"),
            QStringLiteral("MONTANTE TOTAL A REEMBOLSAR"), QStringLiteral("312,00 MT"),
            QStringLiteral("NÚMERO DE PRESTAÇÕES"), QStringLiteral("3"),
            QStringLiteral("TAXA DE JURO"), QStringLiteral("18.00% ao mês"),
            QStringLiteral("PRIMEIRO VENCIMENTO"), QStringLiteral("05/02/2026"),
            QStringLiteral("N.º"), QStringLiteral("Vencimento"), QStringLiteral("Capital"), QStringLiteral("Juros"),
            QStringLiteral("Prestação"), QStringLiteral("Saldo em dívida"),
            QStringLiteral("1"), QStringLiteral("05/02/2026"), QStringLiteral("100,00 MT"), QStringLiteral("7,00 MT"),
            QStringLiteral("107,00 MT"), QStringLiteral("200,00 MT"),
            QStringLiteral("2"), QStringLiteral("05/03/2026"), QStringLiteral("100,00 MT"), QStringLiteral("0,00 MT"),
            QStringLiteral("100,00 MT"), QStringLiteral("100,00 MT"),
            QStringLiteral("3"), QStringLiteral("05/04/2026"), QStringLiteral("100,00 MT"), QStringLiteral("5,00 MT"),
            QStringLiteral("105,00 MT"), QStringLiteral("0,00 MT"),
            QString(), QStringLiteral("Total"), QStringLiteral("300,00 MT"), QStringLiteral("12,00 MT"),
            QStringLiteral("312,00 MT"), QString(),
        };
        // Only the summary and the table are compared text by text; the closing note follows them.
        QCOMPARE(texts.mid(0, expected.size()), expected);
        // The note may be broken over several lines, so the texts are joined and their blanks
        // collapsed before its ending is looked for.
        QVERIFY(texts.join(u' ').simplified().endsWith(QStringLiteral("nos termos da Cláusula 5.ª do contrato.")));
    }

    void negativeBalanceShowsZero()
    {
        // The principals add up to 30000 - 10000 = 20000 cents. The missing interest counts as
        // zero, and both the missing and the unreadable due date print as "--".
        std::vector<Json> rows{Json{{"number", 1}, {"principal_cents", 30000}},
                               Json{{"number", 2}, {"principal_cents", -10000}, {"due_date", "nunca"}}};
        const QStringList texts = pageTexts(layOutBlocks(parts().schedule(std::nullopt, rows)));
        // P = 200,00 MT: the first row takes 300,00 and dips below zero.
        const qsizetype first = texts.indexOf(QStringLiteral("1"), texts.indexOf(QStringLiteral("Saldo em dívida")));
        // Only the balance shown is held at zero, not the running one. That goes 20000 - 30000 =
        // -10000, shown as 0,00, and then -10000 + 10000 = 0. If the running balance were clamped
        // as well, the second row would show 100,00 MT.
        QCOMPARE(texts.mid(first, 12),
                 (QStringList{QStringLiteral("1"), QStringLiteral("--"), QStringLiteral("300,00 MT"), QStringLiteral("0,00 MT"),
                              QStringLiteral("300,00 MT"), QStringLiteral("0,00 MT"), QStringLiteral("2"),
                              QStringLiteral("--"), QStringLiteral("-100,00 MT"), QStringLiteral("0,00 MT"),
                              QStringLiteral("-100,00 MT"), QStringLiteral("0,00 MT")}));
        QVERIFY(texts.contains(QStringLiteral("--")));   // first due date unreadable in the summary
    }

    void planWithoutInstalments_data()
    {
        QTest::addColumn<std::optional<Json>>("loan");
        QTest::addColumn<QStringList>("summary");
        // With no rows to add up, the summary shows the loan's own terms instead: 15000000 cents
        // give 150.000,00 MT.
        QTest::newRow("loan") << std::optional<Json>(monthlyLoan())
                              << QStringList{QStringLiteral("MONTANTE DO CRÉDITO"), QStringLiteral("150.000,00 MT"),
                                             QStringLiteral("TAXA DE JURO"), QStringLiteral("18.00% ao mês"),
                                             QStringLiteral("PRAZO"), QStringLiteral("6 mês(es)"),
                                             QStringLiteral("REFERÊNCIA"), QStringLiteral("CRE-2026-000042")};
        // Without a loan the labels stay and the values become "--", except the reference, which
        // shows a long dash. The unit of the term is kept, giving "-- mês(es)".
        QTest::newRow("no loan") << std::optional<Json>()
                                 << QStringList{QStringLiteral("MONTANTE DO CRÉDITO"), QStringLiteral("--"),
                                                QStringLiteral("TAXA DE JURO"), QStringLiteral("--"),
                                                QStringLiteral("PRAZO"), QStringLiteral("-- mês(es)"),
                                                QStringLiteral("REFERÊNCIA"), QStringLiteral("—")};
    }
    void planWithoutInstalments()
    {
        QFETCH(std::optional<Json>, loan);
        QFETCH(QStringList, summary);
        const doc::PageList pages = layOutBlocks(parts().schedule(loan, {}));
        const QStringList texts = pageTexts(pages);
        QCOMPARE(texts.mid(0, summary.size()), summary);
        QVERIFY(bodyText(pages).contains(QStringLiteral("é gerado no momento do desembolso e entregue ao Mutuário")));
        // This column heading appears only with the table, so its absence shows that no empty
        // table is laid out.
        QVERIFY(!texts.contains(QStringLiteral("Saldo em dívida")));
    }

    void signatureColumns_data()
    {
        QTest::addColumn<Json>("signers");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("position");
        // The entry is picked by its document type and not by its position: the one for Contrato
        // stands second and still wins.
        QTest::newRow("entry for the type")
            << Json::array({Json{{"document", "Recibo"}, {"name", "Outro"}, {"position", "Caixa"}},
                            Json{{"document", "Contrato"}, {"name", "Jaime Tembe"}, {"position", "Gestor de crédito"}}})
            << QStringLiteral("Jaime Tembe") << QStringLiteral("Gestor de crédito");
        // When no entry matches the type, the name and position come from signer and signerRole in
        // the settings.
        QTest::newRow("no entry for the type")
            << Json::array({Json{{"document", "Recibo"}, {"name", "Outro"}, {"position", "Caixa"}}})
            << QStringLiteral("Rosa Macuácua") << QStringLiteral("Directora executiva");
        // A text where the list should be is treated like a list with no match, so a damaged
        // setting still gives a signatory.
        QTest::newRow("no list") << Json("estragado") << QStringLiteral("Rosa Macuácua")
                                 << QStringLiteral("Directora executiva");
    }
    void signatureColumns()
    {
        QFETCH(Json, signers);
        QFETCH(QString, name);
        QFETCH(QString, position);
        Json settings = institutionSettings();
        settings["signers"] = signers;
        const ClientContractDocuments documents = parts(fullClient(), settings);
        // The first column holds the institution's side, with the signatory under the placeholder
        // line. The second holds the client's name and document number, both taken from the client
        // record.
        QCOMPARE(pageTexts(layOutBlocks({documents.signatures(QStringLiteral("Contrato"))})),
                 (QStringList{QStringLiteral("Pelo Primeiro Outorgante"), QStringLiteral("Assinatura e carimbo"), name,
                              position, QStringLiteral("O Segundo Outorgante"), QStringLiteral("Assinatura"),
                              QStringLiteral("Amélia Cossa"), QStringLiteral("Documento n.º 110100123456A")}));
    }

    void signatureImagesReplaceThePlaceholder()
    {
        Json settings = institutionSettings();
        // Both images are set here; the placeholder line has to give way to them, and an image
        // adds no text to the list.
        settings["assets"] = Json{{"signature", Json{{"data", pngBase64().toStdString()}}},
                                  {"stamp", Json{{"data", pngBase64().toStdString()}}}};
        const ClientContractDocuments documents = parts(fullClient(), settings);
        const QStringList texts =
            pageTexts(layOutBlocks({documents.signatures(QStringLiteral("Contrato"), QStringLiteral("A"), QStringLiteral("B"))}));
        QVERIFY(!texts.contains(QStringLiteral("Assinatura e carimbo")));
        // The two optional arguments replace the titles above the columns, so the first text is
        // "A" instead of "Pelo Primeiro Outorgante".
        QCOMPARE(texts.first(), QStringLiteral("A"));
        QVERIFY(texts.contains(QStringLiteral("B")));
    }

    void unreadableSignatureImageFails()
    {
        Json settings = institutionSettings();
        // The base64 itself is valid but decodes to plain text, so the failure comes from reading
        // the picture and not from the decoding.
        settings["assets"] = Json{{"signature", Json{{"data", QByteArray("não é imagem").toBase64().toStdString()}}}};
        const ClientContractDocuments documents = parts(fullClient(), settings);
        // Only signatures() is expected to throw. The documents are built outside the check, so an
        // unreadable image must not stop the other parts from being made.
        QVERIFY_THROWS_EXCEPTION(std::exception, documents.signatures(QStringLiteral("Contrato")));
    }
};

QTEST_MAIN(ClientContractDocumentsTest)
#include "client_contract_documents_test.moc"
