/*
 * Checks the debt confession, a first-person declaration by the borrower that is followed by the
 * amortization plan and the signatures. All tests but the last lay the document out and read its
 * text by page or as one joined body; fileText goes on to real PDF bytes and reads them back with
 * pdftotext. The cases vary one record at a time, such as the term, the phone, the loan or the
 * list of signers, and pin down what is printed when data is absent.
 */
#include "features/credit/documents/debt_confession_pdf.h"

#include "contract_fixtures.h"
#include "doc/page_list.h"

#include <QTest>

using namespace contract_fixtures;
using debt_confession_pdf::debtConfessionDocument;

// Lets Json be the type of a test data column, which Qt stores in a QVariant. The macro
// specialises a Qt template, so it has to stand outside any namespace and before the first
// addColumn<Json>.
Q_DECLARE_METATYPE(Json)

namespace {

// Passing std::nullopt for the loan is allowed and stands for a loan that is absent, which
// absentLoanAndClient() relies on.
doc::PageList confessionPages(const std::optional<Json> &loan, const std::vector<Json> &plan, Json client = fullClient(),
                              Json settings = institutionSettings())
{
    return doc::layOut(debtConfessionDocument(parts(std::move(client), std::move(settings)), plan, loan));
}

// Labels and values are neighbouring texts, so the value is the one after the first match. A label
// that is missing or last gives "(sem LABEL)", which makes the comparison fail with a readable
// message instead of an index out of range.
QString after(const QStringList &texts, const QString &label)
{
    const qsizetype at = texts.indexOf(label);
    return at >= 0 && at + 1 < texts.size() ? texts.at(at + 1) : QStringLiteral("(sem %1)").arg(label);
}

} // namespace

class DebtConfessionPdfTest : public QObject
{
    Q_OBJECT

private slots:
    void declarationTexts()
    {
        const doc::PageList pages = confessionPages(monthlyLoan(), instalments(6));
        QCOMPARE(pages.info.title, QStringLiteral("Confissão de dívida"));
        QCOMPARE(pages.info.author, QStringLiteral("Caixa Comunitária de Chókwè, Lda."));
        const QStringList first = pages.pages.front().texts(doc::Region::body);
        const QStringList opening{
            QStringLiteral("CONFISSÃO DE DÍVIDA"),
            QStringLiteral("Operação n.º CRE-2026-000042  ·  Chókwè, 20/01/2026"),
            QStringLiteral("DEVEDOR(A)"), QStringLiteral("Amélia Cossa"),
            QStringLiteral("CREDOR"), QStringLiteral("Caixa Comunitária de Chókwè, Lda."),
            QStringLiteral("MONTANTE EM DÍVIDA"), QStringLiteral("150.000,00 MT"),
            QStringLiteral("TAXA DE JURO"), QStringLiteral("18.00% ao mês"),
            QStringLiteral("PRAZO"), QStringLiteral("6 mês(es)"),
            QStringLiteral("CONTA PARA DESEMBOLSO"), QStringLiteral("Carteira móvel  ·  +258841234567"),
        };
        // The debtor comes before the creditor here, and the opening ends with the payout account,
        // built from the wallet label and the client's phone.
        QCOMPARE(first.mid(0, opening.size()), opening);

        const QString whole = bodyText(pages);
        const QStringList sentences{
            QStringLiteral("Eu, Amélia Cossa, maior, casada, de nacionalidade moçambicana, natural de Xai-Xai, residente em "
                           "Bairro 3, Chókwè, portador(a) do documento de identificação n.º 110100123456A, emitido em "
                           "Maputo a 02/01/2020, contacto +258841234567, declaro, para todos os efeitos legais, o seguinte:"),
            QStringLiteral("Cláusula 1.ª - Reconhecimento da dívida"),
            QStringLiteral("Reconheço e confesso ser devedor(a) a Caixa Comunitária de Chókwè, Lda. da quantia de "
                           "150.000,00 MT, correspondente ao crédito concedido no âmbito da operação n.º CRE-2026-000042."),
            QStringLiteral("Sobre esta quantia incidem juros à taxa de 18.00% ao mês, bem como os encargos e impostos"),
            QStringLiteral("Cláusula 2.ª - Forma de pagamento"),
            QStringLiteral("Cláusula 3.ª - Declarações finais"),
            QStringLiteral("Plano de amortização CAPITAL FINANCIADO 60.000,00 MT"),
            QStringLiteral("nos termos da Cláusula 5.ª do contrato."),
            QStringLiteral("Tomou conhecimento, pelo Credor Assinatura e carimbo Rosa Macuácua Directora executiva "
                           "O(A) Devedor(a) Assinatura Amélia Cossa Documento n.º 110100123456A"),
        };
        // The plan's 60.000,00 is the principal of its six rows, 6 × 10.000,00, while the declared
        // debt of 150.000,00 comes from the loan. The two figures are independent, so the sample
        // plan need not add up to the loan.
        for (const QString &sentence : sentences)
            QVERIFY2(whole.contains(sentence), qPrintable(sentence));
        // The loop above has already proved that both texts are there. Without that, a missing
        // first text would give -1 and pass as "earlier".
        QVERIFY(whole.indexOf(QStringLiteral("nos termos da Cláusula 5.ª")) < whole.indexOf(QStringLiteral("Tomou conhecimento")));
    }

    // Days win when term_days is present: the first row also has months = 1 and still prints "30
    // dia(s)". With term_months alone the term is in months. The loans hold nothing but these
    // keys, so the rest of the document must cope with absent values.
    void terms_data()
    {
        QTest::addColumn<Json>("loan");
        QTest::addColumn<QString>("term");
        QTest::newRow("days") << Json{{"term_days", 30}, {"months", 1}} << QStringLiteral("30 dia(s)");
        QTest::newRow("months") << Json{{"term_months", 4}} << QStringLiteral("4 mês(es)");
    }
    void terms()
    {
        QFETCH(Json, loan);
        QFETCH(QString, term);
        QCOMPARE(after(confessionPages(loan, {}).pages.front().texts(doc::Region::body), QStringLiteral("PRAZO")), term);
    }

    void clientWithoutPhone()
    {
        Json client = fullClient();
        client.erase("phone");
        const doc::PageList pages = confessionPages(monthlyLoan(), instalments(2), client);
        // The phone feeds two places, the payout account and the contact in the declaration. Both
        // must show "--" in its place, and the wallet label stays.
        QCOMPARE(after(pages.pages.front().texts(doc::Region::body), QStringLiteral("CONTA PARA DESEMBOLSO")),
                 QStringLiteral("Carteira móvel  ·  --"));
        QVERIFY(bodyText(pages).contains(QStringLiteral(", contacto --, declaro")));
    }

    // Renders with no loan, no plan and a client that has only a name. The operation number falls
    // back to a long dash, while other fields print "--" and keep the fixed words around them, as
    // in "-- mês(es)".
    void absentLoanAndClient()
    {
        const doc::PageList pages = confessionPages(std::nullopt, {}, Json{{"name", "Rui Langa"}});
        const QStringList first = pages.pages.front().texts(doc::Region::body);
        QCOMPARE(first.at(1), QStringLiteral("Operação n.º —  ·  Chókwè, 20/01/2026"));
        QCOMPARE(after(first, QStringLiteral("MONTANTE EM DÍVIDA")), QStringLiteral("--"));
        QCOMPARE(after(first, QStringLiteral("PRAZO")), QStringLiteral("-- mês(es)"));
        const QString whole = bodyText(pages);
        QVERIFY(whole.contains(QStringLiteral("Eu, Rui Langa, maior, --, de nacionalidade --, natural de --")));
        QVERIFY(whole.contains(QStringLiteral("gerado no momento do desembolso")));
    }

    // Signers are matched by their "document" value and not by position: in the second row the
    // contract signer is listed first and must be passed over. With no match the institution's
    // representative signs.
    void signerOfTheConfession_data()
    {
        QTest::addColumn<Json>("signers");
        QTest::addColumn<QString>("signer");
        // The default list names signers of the contract, not of this document.
        QTest::newRow("only a contract signer")
            << Json::array({Json{{"document", "Contrato"}, {"name", "Jaime Tembe"}, {"position", "Gestor"}}})
            << QStringLiteral("Rosa Macuácua Directora executiva");
        QTest::newRow("a confession signer")
            << Json::array({Json{{"document", "Contrato"}, {"name", "Jaime Tembe"}, {"position", "Gestor"}},
                            Json{{"document", "Confissão de dívida"}, {"name", "Lurdes Sitoe"}, {"position", "Jurista"}}})
            << QStringLiteral("Lurdes Sitoe Jurista");
    }
    void signerOfTheConfession()
    {
        QFETCH(Json, signers);
        QFETCH(QString, signer);
        Json settings = institutionSettings();
        settings["signers"] = signers;
        // The text on both sides belongs to the pattern, so the name must stand in the creditor's
        // signature block, directly before the debtor's.
        QVERIFY(bodyText(confessionPages(monthlyLoan(), instalments(1), fullClient(), settings))
                    .contains(QStringLiteral("Assinatura e carimbo ") + signer + QStringLiteral(" O(A) Devedor(a)")));
    }

    void longPlanContinuesWithItsHeader()
    {
        const doc::PageList pages = confessionPages(monthlyLoan(), instalments(360));
        QVERIFY(pages.pages.size() > 5);
        QCOMPARE(pages.overflowing, 0);
        // Starts at the second page, since the first opens with the declaration and not with the
        // table.
        for (size_t index = 1; index < pages.pages.size(); ++index) {
            const doc::Page &page = pages.pages[index];
            QVERIFY(page.texts(doc::Region::footer).contains(
                QStringLiteral("Página %1 de %2").arg(page.number).arg(pages.pages.size())));
            // Each middle page must begin with the repeated header. The last page is exempt
            // because it may hold only what follows the table, such as the signatures.
            if (index + 1 < pages.pages.size())
                QVERIFY2(page.texts(doc::Region::body).first() == QStringLiteral("N.º"),
                         qPrintable(page.texts(doc::Region::body).join(u'|').left(200)));
        }
        QVERIFY(bodyText(pages.pages.back()).contains(QStringLiteral("O(A) Devedor(a)")));
    }

    void fileText()
    {
        if (!hasPdfText())
            QSKIP("poppler-utils (pdftotext) is not installed");
        // Called without arguments, parts() supplies its default client and institution, the same
        // data the expected name relies on.
        const QByteArray pdf = debt_confession_pdf::debtConfession(parts(), instalments(6), monthlyLoan());
        const QString text = pdfText(pdf);
        // Whole sentences are avoided, as extracted text can break lines anywhere; these short
        // pieces cover the title, both parts of the body, the plan total of 6 × 11.500,00 and the
        // footer.
        for (const QString &expected :
             {QStringLiteral("CONFISSÃO DE DÍVIDA"), QStringLiteral("Amélia Cossa"), QStringLiteral("150.000,00 MT"),
              QStringLiteral("Reconhecimento da dívida"), QStringLiteral("Plano de amortização"),
              QStringLiteral("69.000,00 MT"), QStringLiteral("O(A) Devedor(a)"), QStringLiteral("Página 1 de")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text.left(400)));
    }
};

QTEST_MAIN(DebtConfessionPdfTest)
#include "debt_confession_pdf_test.moc"
