/*
 * Builds the credit contract from sample records and checks the Portuguese text it carries. Seven
 * of the tests stop at layout: creditContractDocument gives a document, layOut turns it into
 * pages, and the text is compared by page, by region or over the whole body, so they need no PDF
 * reader. The last three call the functions that yield PDF bytes, two of them through
 * buildCreditContractPdf and a repository whose replies are scripted by path. The contract text is
 * the first flow and the amortization annex the second, and one page count runs over both.
 */
#include "features/credit/documents/credit_contract_pdf.h"

#include "contract_fixtures.h"
#include "core/domain/errors.h"
#include "doc/page_list.h"
#include "support/await.h"
#include "support/scripted_repository.h"

#include <QTest>

using namespace contract_fixtures;
using credit_contract_pdf::creditContractDocument;
using testing_support::await;

namespace {

// The loan id is part of both loan paths below. Replies are scripted under these exact strings, so
// a change to the paths the builder requests has to be mirrored here.
const QString kLoanId = QStringLiteral("9f1c2b3a-4d5e-4f60-8a7b-1c2d3e4f5a6b");
const QString kLoanView = QStringLiteral("/loans/") + kLoanId + QStringLiteral("/360");
const QString kInstallments = QStringLiteral("/loans/") + kLoanId + QStringLiteral("/installments");
// The id in this path must match the client_id that loanWithClient() sets, because the client is
// looked up through the loan record.
const QString kClientView = QStringLiteral("/clients/c-7/360");

// Stops at the laid-out pages, which keep the text split by region and flow. The defaults supply a
// complete client and institution, so a test passes only the record it wants to vary; both are
// taken by value and moved on, leaving the caller's copies unchanged.
doc::PageList contractPages(const std::optional<Json> &loan, const std::vector<Json> &plan, Json client = fullClient(),
                            Json settings = institutionSettings())
{
    return doc::layOut(creditContractDocument(parts(std::move(client), std::move(settings)), plan, loan));
}

// The first page of the annex (the second flow).
const doc::Page &annexStart(const doc::PageList &pages)
{
    // The result is a reference into the given page list, so the list must be a named variable
    // that outlives it. Pages are scanned in order, which makes the first match the opening page
    // of the annex.
    for (const doc::Page &page : pages.pages) {
        if (page.flowIndex == 1)
            return page;
    }
    // There is no page to return a reference to, so the whole test run aborts here instead of
    // failing one check.
    qFatal("the contract has no annex");
}

// The short name differs on purpose from the "Amélia Cossa" of the full client record: the name
// printed in the contract then shows which of the two sources was used.
Json loanWithClient()
{
    Json loan = monthlyLoan();
    loan["client_id"] = "c-7";
    loan["client_name"] = "Amélia C.";
    return loan;
}

} // namespace

// Qt Test runs each private slot as a test of its own, except that fallbacks_data() only supplies
// the rows for fallbacks(). The link between those two is the name alone, so they must be renamed
// together.
class CreditContractPdfTest : public QObject
{
    Q_OBJECT

private slots:
    void contractTexts()
    {
        const doc::PageList pages = contractPages(monthlyLoan(), instalments(6));
        QCOMPARE(pages.info.title, QStringLiteral("Contrato de concessão de crédito"));
        QCOMPARE(pages.info.author, QStringLiteral("Caixa Comunitária de Chókwè, Lda."));
        const QStringList first = pages.pages.front().texts(doc::Region::body);
        const QStringList opening{
            QStringLiteral("CONTRATO DE CONCESSÃO DE CRÉDITO"),
            QStringLiteral("Operação n.º CRE-2026-000042  ·  Chókwè, 20/01/2026"),
            QStringLiteral("MUTUANTE"), QStringLiteral("Caixa Comunitária de Chókwè, Lda."),
            QStringLiteral("MUTUÁRIO(A)"), QStringLiteral("Amélia Cossa"),
            QStringLiteral("MONTANTE DO CRÉDITO"), QStringLiteral("150.000,00 MT"),
            QStringLiteral("TAXA DE JURO"), QStringLiteral("18.00% ao mês"),
            QStringLiteral("PRAZO"), QStringLiteral("6 mês(es)"),
            QStringLiteral("FINALIDADE"), QStringLiteral("Compra de stock da mercearia"),
        };
        // Comparing the whole prefix fixes the order as well as the words: title, operation line,
        // then each label directly followed by its value. Text after the purpose is left to the
        // searches below.
        QCOMPARE(first.mid(0, opening.size()), opening);

        const QString contract = bodyText(pages);
        const QStringList sentences{
            QStringLiteral("Primeiro Outorgante (Mutuante): Caixa Comunitária de Chókwè, Lda., registada na Conservatória "
                           "das Entidades Legais, NUIT 400123456, com sede em Av. Eduardo Mondlane, 45, Chókwè, neste acto "
                           "representada por Rosa Macuácua, na qualidade de Directora executiva."),
            QStringLiteral("Segundo Outorgante (Mutuário): Amélia Cossa, maior, casada, de nacionalidade moçambicana, natural "
                           "de Xai-Xai, residente em Bairro 3, Chókwè, portador(a) do documento de identificação n.º "
                           "110100123456A, emitido em Maputo a 02/01/2020, contacto +258841234567."),
            QStringLiteral("O Mutuante concede ao Mutuário um crédito no montante de 150.000,00 MT, que este aceita, "
                           "destinado a Compra de stock da mercearia."),
            QStringLiteral("Sobre o capital em dívida incide juro à taxa de 18.00% ao mês, calculado e cobrado nas datas"),
            QStringLiteral("O contrato tem a duração de 6 mês(es), contados da data do desembolso"),
            QStringLiteral("que o lêem, compreendem e assinam livremente, em Chókwè, aos 20/01/2026."),
        };
        // Some entries are only the start or end of a sentence, which leaves the rest of that
        // clause free to change. The failing sentence itself is the message, since a bare
        // contains() would not say which one was missing.
        for (const QString &sentence : sentences)
            QVERIFY2(contract.contains(sentence), qPrintable(sentence));

        const QStringList headings{QStringLiteral("Objecto e finalidade"), QStringLiteral("Juros e encargos"),
                                   QStringLiteral("Prazo, desembolso e reembolso"), QStringLiteral("Meios de pagamento"),
                                   QStringLiteral("Mora e incumprimento"), QStringLiteral("Obrigações e direitos das partes"),
                                   QStringLiteral("Garantias"), QStringLiteral("Dados pessoais e comunicações"),
                                   QStringLiteral("Cessação"), QStringLiteral("Lei aplicável e foro"),
                                   QStringLiteral("Disposições finais")};
        // Each search starts where the previous heading was found, so the eleven clauses must
        // appear in this order. A missing heading gives -1 and fails the comparison; the strict
        // "greater than" also demands that some text comes before clause 1.
        qsizetype at = 0;
        for (int number = 1; number <= headings.size(); ++number) {
            const QString heading = QStringLiteral("Cláusula %1.ª  -  ").arg(number) + headings[number - 1];
            // simplified() reduces the double spaces around the dash to single ones, the form in
            // which the joined body text is searched.
            const qsizetype found = contract.indexOf(heading.simplified(), at);
            QVERIFY2(found > at, qPrintable(heading));
            at = found;
        }
    }

    void annexStartsOnItsOwnPage()
    {
        const doc::PageList pages = contractPages(monthlyLoan(), instalments(6));
        const doc::Page &annex = annexStart(pages);
        const QStringList texts = annex.texts(doc::Region::body);
        QCOMPARE(texts.mid(0, 2), (QStringList{QStringLiteral("ANEXO I - PLANO DE AMORTIZAÇÃO"),
                                                QStringLiteral("Parte integrante do contrato de concessão de crédito n.º "
                                                               "CRE-2026-000042")}));
        QVERIFY(texts.contains(QStringLiteral("Saldo em dívida")));
        // The balance column heading occurs in the plan table, so finding it on page one would
        // mean that the annex had run into the contract.
        QVERIFY(!pages.pages.front().texts().contains(QStringLiteral("Saldo em dívida")));
        // Both flows close with the signatures.
        const QString whole = bodyText(pages);
        QCOMPARE(whole.count(QStringLiteral("Pelo Primeiro Outorgante")), 2);
        // The client's document number closes the second signature block, so nothing may be
        // printed in the body after it on the last page.
        QVERIFY(bodyText(pages.pages.back()).endsWith(QStringLiteral("Documento n.º 110100123456A")));
    }

    void pagesAreNumberedOverBothFlows()
    {
        const doc::PageList pages = contractPages(monthlyLoan(), instalments(6));
        const int count = int(pages.pages.size());
        // With two flows, three pages mean that at least one flow breaks across pages, so the
        // numbering is tested on a continued page too.
        QVERIFY(count >= 3);
        for (const doc::Page &page : pages.pages) {
            // The total is the size of the whole page list. An annex that counted only its own
            // pages would print a different total and fail.
            QVERIFY2(page.texts(doc::Region::footer).contains(QStringLiteral("Página %1 de %2").arg(page.number).arg(count)),
                     qPrintable(page.texts(doc::Region::footer).join(u'|')));
        }
        QCOMPARE(pages.overflowing, 0);
    }

    void termIsAlwaysInMonths()
    {
        Json loan = monthlyLoan();
        // Both units are present and the contract must choose months: 90 days with months = 3
        // prints "3 mês(es)". The debt confession differs, as it prints days when term_days is
        // given.
        loan["term_days"] = 90;
        loan["months"] = 3;
        const doc::PageList pages = contractPages(loan, instalments(3));
        const QStringList first = pages.pages.front().texts(doc::Region::body);
        // If the label were missing, indexOf would give -1 and the lookup would land on index 0,
        // the title, so the comparison would still fail.
        QCOMPARE(first.at(first.indexOf(QStringLiteral("PRAZO")) + 1), QStringLiteral("3 mês(es)"));
        QVERIFY(bodyText(pages).contains(QStringLiteral("O contrato tem a duração de 3 mês(es)")));
        QVERIFY(!bodyText(pages).contains(QStringLiteral("dia(s)")));
    }

    void loanWithoutCodePrintsADash()
    {
        Json loan = monthlyLoan();
        // Two kinds of absence at once: the code key is gone, and the reference holds the
        // four-letter text "null", which must not be printed as if it were a number. The dash has
        // to appear both in the contract's operation line and in the annex subtitle.
        loan.erase("code");
        loan["reference"] = "null";
        const doc::PageList pages = contractPages(loan, {});
        QCOMPARE(pages.pages.front().texts(doc::Region::body).at(1), QStringLiteral("Operação n.º —  ·  Chókwè, 20/01/2026"));
        QCOMPARE(annexStart(pages).texts(doc::Region::body).at(1),
                 QStringLiteral("Parte integrante do contrato de concessão de crédito n.º —"));
    }

    void contractSignerFromTheSignersList()
    {
        Json settings = institutionSettings();
        settings["signers"] = Json::array({Json{{"document", "Contrato"}, {"name", "Jaime Tembe"}, {"position", "Gestor"}}});
        const QString whole = bodyText(contractPages(monthlyLoan(), instalments(2), fullClient(), settings));
        // Two occurrences are expected because the contract and the annex each end with a
        // signature block, and both must use the signer listed for "Contrato".
        QCOMPARE(whole.count(QStringLiteral("Jaime Tembe Gestor")), 2);
        // The pattern includes the start of the borrower's block, so it matches the institution's
        // representative only in the signing position. A mention of the same person in the opening
        // clause does not fail the test.
        QVERIFY(!whole.contains(QStringLiteral("Rosa Macuácua Directora executiva O Segundo")));
    }

    // Walks the annex pages and counts the table rows in sequence. rowsSeen is kept from page to
    // page, so a row that is lost, repeated or out of order at a page break stops the count short
    // of 360.
    void longPlanRepeatsItsHeader()
    {
        const doc::PageList pages = contractPages(monthlyLoan(), instalments(360));
        QCOMPARE(pages.overflowing, 0);
        int annexPages = 0;
        int rowsSeen = 0;
        for (const doc::Page &page : pages.pages) {
            if (page.flowIndex != 1)
                continue;
            ++annexPages;
            const QStringList texts = page.texts(doc::Region::body);
            // The header is searched for and not expected at index 0, because the first annex page
            // has its title and subtitle above the table. Every annex page needs a header, the
            // last included, so signatures alone on a page would fail.
            const qsizetype header = texts.indexOf(QStringLiteral("N.º"));
            QVERIFY2(header >= 0, qPrintable(QStringLiteral("no header on page %1").arg(page.number)));
            QCOMPARE(texts.mid(header, 6), (QStringList{QStringLiteral("N.º"), QStringLiteral("Vencimento"),
                                                       QStringLiteral("Capital"), QStringLiteral("Juros"),
                                                       QStringLiteral("Prestação"), QStringLiteral("Saldo em dívida")}));
            // The cells are read as a flat list, six to a row, starting after the six header
            // cells. The bound keeps a partial group at the end from being read as a row.
            for (qsizetype index = header + 6; index + 5 < texts.size(); index += 6) {
                // The first cell must be the next installment number. The totals line or any
                // closing text does not match and ends the walk for this page.
                if (texts[index] != QString::number(rowsSeen + 1))
                    break;
                ++rowsSeen;
            }
        }
        QVERIFY(annexPages > 5);
        QCOMPARE(rowsSeen, 360);   // every row once, in order, across the pages
        const QString whole = bodyText(pages);
        QVERIFY(whole.contains(QStringLiteral("360 05/01/2056 10.000,00 MT 1.500,00 MT 11.500,00 MT 0,00 MT")));
        // The totals are sums over the rows: 360 × 10.000,00 = 3.600.000,00 of principal and 360 ×
        // 1.500,00 = 540.000,00 of interest, together 4.140.000,00.
        QVERIFY(whole.contains(QStringLiteral("Total 3.600.000,00 MT 540.000,00 MT 4.140.000,00 MT")));
        QVERIFY(whole.contains(QStringLiteral("NÚMERO DE PRESTAÇÕES 360")));
    }

    void fileText()
    {
        if (!hasPdfText())
            QSKIP("poppler-utils (pdftotext) is not installed");
        const QByteArray pdf = credit_contract_pdf::creditContract(parts(), instalments(6), monthlyLoan());
        QVERIFY(pdf.startsWith("%PDF-"));
        const QString text = pdfText(pdf);
        // The amount 69.000,00 is the sum of six installments of 11.500,00, so it shows that the
        // annex totals reach the file. "Página 1 de" leaves out the total, which keeps the check
        // independent of the page count.
        for (const QString &expected :
             {QStringLiteral("CONTRATO DE CONCESSÃO DE CRÉDITO"), QStringLiteral("Amélia Cossa"),
              QStringLiteral("150.000,00 MT"), QStringLiteral("Mora e incumprimento"),
              QStringLiteral("ANEXO I - PLANO DE AMORTIZAÇÃO"), QStringLiteral("Saldo em dívida"),
              QStringLiteral("69.000,00 MT"), QStringLiteral("Pelo Primeiro Outorgante"), QStringLiteral("Página 1 de")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text.left(400)));
    }

    // A loan that could not be read gives no contract: the caller reports it
    // as not generated instead of printing an agreement of dashes.
    void failedLoanReadFails()
    {
        ScriptedRepository repository;
        repository.fail(kLoanView, QStringLiteral("Crédito não encontrado."), 404);
        // The installments are answered so that the loan is the only scripted failure, and its
        // status and message must reach the caller unchanged.
        repository.answer(kInstallments, Json::array());
        const auto outcome = await(credit_contract_pdf::buildCreditContractPdf(repository, kLoanId, institutionSettings()));
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.apiStatus(), 404);
        QCOMPARE(outcome.errorText(), QStringLiteral("Crédito não encontrado."));
    }

    // Only the loan is indispensable. Without the client record the name falls back to the one
    // stored in the loan, and without the plan the annex prints a sentence in place of the table.
    void fallbacks_data()
    {
        QTest::addColumn<bool>("clientAnswers");
        QTest::addColumn<bool>("planAnswers");
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<bool>("planTable");
        QTest::newRow("everything read") << true << true << QStringLiteral("Amélia Cossa") << true;
        QTest::newRow("client read fails") << false << true << QStringLiteral("Amélia C.") << true;
        QTest::newRow("plan read fails") << true << false << QStringLiteral("Amélia Cossa") << false;
    }
    void fallbacks()
    {
        QFETCH(bool, clientAnswers);
        QFETCH(bool, planAnswers);
        QFETCH(QString, clientName);
        QFETCH(bool, planTable);
        if (!hasPdfText())
            QSKIP("poppler-utils (pdftotext) is not installed");
        ScriptedRepository repository;
        repository.answer(kLoanView, Json{{"loan", loanWithClient()}});
        if (planAnswers) {
            Json plan = Json::array();
            for (const Json &row : instalments(3))
                plan.push_back(row);
            repository.answer(kInstallments, plan);
        } else {
            repository.fail(kInstallments, QStringLiteral("Sem ligação."), 0);
        }
        if (clientAnswers)
            repository.answer(kClientView, Json{{"client", fullClient()}});
        else
            repository.fail(kClientView, QStringLiteral("Sem ligação."), 0);
        const auto outcome = await(credit_contract_pdf::buildCreditContractPdf(repository, kLoanId, institutionSettings()));
        // A failed check returns from the test here, so the value is dereferenced below only when
        // the outcome is ok.
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        const QString text = pdfText(*outcome.value);
        // The words ", maior," tie the name to the clause that identifies the borrower. They also
        // keep the rows apart: "Amélia Cossa, maior," does not contain "Amélia C., maior,".
        QVERIFY2(text.contains(clientName + QStringLiteral(", maior,")), qPrintable(text.left(600)));
        QCOMPARE(text.contains(QStringLiteral("Saldo em dívida")), planTable);
        // Table and replacement sentence exclude each other, so exactly one of them must be in the
        // file for each row.
        QCOMPARE(text.contains(QStringLiteral("é gerado no momento do desembolso")), !planTable);
    }
};

// QTEST_MAIN supplies main() and the application object. The .moc include after it is needed
// because a Q_OBJECT class declared in a .cpp file has its meta-object code generated into that
// file.
QTEST_MAIN(CreditContractPdfTest)
#include "credit_contract_pdf_test.moc"
