/*
 * Checks the parts of the loan documents that need no server and no dialog: how a kind and a
 * client name make a file name, which kinds exist and in what order, and which case of a list a
 * report is for. The table-driven tests take their rows from a _data function and compare one
 * result per row, with listed() building the cases.
 */
#include "features/credit/presentation/documents/loan_document_kinds.h"
#include "features/credit/presentation/documents/loan_documents.h"

#include <QtTest>

// QTest::addColumn and QFETCH carry these types through Qt's metatype system. The macro
// specialises a Qt template, so it has to stay outside the namespace below and ahead of the first
// use.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(CreditCase)
Q_DECLARE_METATYPE(std::optional<CreditCase>)

namespace {

CreditCase listed(const QString &id, const QString &code)
{
    // Sets the id, the code and a name made from the code, such as Cliente CRE-1; the other fields
    // keep their defaults.
    CreditCase creditCase;
    creditCase.id = id;
    creditCase.code = code;
    creditCase.clientName = QStringLiteral("Cliente ") + code;
    return creditCase;
}

const QString kFirst = QStringLiteral("7d1f3c2a-1b2c-4d5e-8f90-0a1b2c3d4e5f");
const QString kSecond = QStringLiteral("8e2f4d3b-2c3d-4e6f-9a01-1b2c3d4e5f60");

} // namespace

class LoanDocumentKindsTest : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("fileName");
        // Accented letters are separators, as any other character outside a-z and 0-9.
        QTest::newRow("accents split the name") << "contract" << "Pastelaria Ribeirão Lda"
                                                << "contrato_credito_pastelaria_ribeir_o_lda.pdf";
        // No letter or digit is left, so the client part falls back to credito, giving
        // estado_credito plus _credito.
        QTest::newRow("only punctuation") << "credit-statement" << " ... --- " << "estado_credito_credito.pdf";
        QTest::newRow("only blanks") << "credit-statement" << "   " << "estado_credito_credito.pdf";
        // The blanks and the & between the words shrink to one underscore, and the final full stop
        // leaves none at the end.
        QTest::newRow("runs become one separator") << "disbursement-receipt" << "Ana  &  Filhos, Lda."
                                                   << "recibo_desembolso_ana_filhos_lda.pdf";
        QTest::newRow("digits kept") << "repayment-receipt" << "Loja 24 de Julho"
                                     << "recibo_reembolso_loja_24_de_julho.pdf";
        // Capitals are lowered, while É still counts as a separator, giving am_lia_cossa.
        QTest::newRow("guarantee") << "guarantee" << "AMÉLIA COSSA" << "contrato_garantia_am_lia_cossa.pdf";
        QTest::newRow("debt acknowledgement") << "debt-confession" << "Rui Tembe" << "confissao_divida_rui_tembe.pdf";
    }
    void fileNames()
    {
        QFETCH(QString, kind);
        QFETCH(QString, client);
        QFETCH(QString, fileName);
        // An unknown kind gives an empty optional, so it is checked before it is dereferenced.
        const std::optional<LoanDocumentKind> found = loan_document_kinds::byKind(kind);
        QVERIFY(found);
        QCOMPARE(loan_document_kinds::suggestedFileName(*found, client), fileName);
    }

    void reportIsTheStatementUnderItsOwnName()
    {
        const LoanDocumentKind report = loan_document_kinds::creditReport();
        // The kind is the same as that of the menu's statement; label and prefix tell the two
        // apart, with relatorio_credito here and estado_credito there.
        QCOMPARE(report.kind, QStringLiteral("credit-statement"));
        QCOMPARE(report.label, QStringLiteral("Relatório de crédito"));
        QCOMPARE(loan_document_kinds::suggestedFileName(report, QStringLiteral("Rui Tembe")),
                 QStringLiteral("relatorio_credito_rui_tembe.pdf"));
        QVERIFY(report.source == LoanDocumentKind::Source::Server);
    }

    void sixKindsInMenuOrder()
    {
        QStringList shown;
        // Each kind is flattened to kind|label|prefix|source, so one comparison covers content,
        // order and count. The last figure is the enum's numeric value, so reordering the
        // enumerators of Source can fail this test.
        for (const LoanDocumentKind &kind : loan_document_kinds::all())
            shown << kind.kind + u'|' + kind.label + u'|' + kind.prefix + u'|'
                         + QString::number(int(kind.source));
        QCOMPARE(shown, QStringList({
                            QStringLiteral("disbursement-receipt|Recibo de desembolso|recibo_desembolso|0"),
                            QStringLiteral("repayment-receipt|Recibo de reembolso|recibo_reembolso|0"),
                            QStringLiteral("contract|Contrato de crédito|contrato_credito|1"),
                            QStringLiteral("guarantee|Contrato de garantia|contrato_garantia|0"),
                            QStringLiteral("debt-confession|Confissão de dívida|confissao_divida|2"),
                            QStringLiteral("credit-statement|Estado do crédito|estado_credito|0"),
                        }));
        // The lookup wants the full kind: a part of credit-statement finds nothing.
        QVERIFY(!loan_document_kinds::byKind(QStringLiteral("statement")));
    }

    void reportCaseOfAList_data()
    {
        QTest::addColumn<QList<CreditCase>>("cases");
        QTest::addColumn<std::optional<CreditCase>>("selected");
        // The code of the case that should be chosen; empty means that no case may be chosen.
        QTest::addColumn<std::optional<QString>>("chosenCode");
        const CreditCase first = listed(kFirst, QStringLiteral("CRE-1"));
        const CreditCase second = listed(kSecond, QStringLiteral("CRE-2"));
        QTest::newRow("selected and listed") << QList<CreditCase>{first, second} << std::optional<CreditCase>(second)
                                             << std::optional<QString>(QStringLiteral("CRE-2"));
        QTest::newRow("none selected, one listed") << QList<CreditCase>{first} << std::optional<CreditCase>()
                                                   << std::optional<QString>(QStringLiteral("CRE-1"));
        QTest::newRow("none selected, two listed") << QList<CreditCase>{first, second} << std::optional<CreditCase>()
                                                   << std::optional<QString>();
        // The selection was filtered out of the list the button belongs to.
        QTest::newRow("selected but filtered out, two listed")
            << QList<CreditCase>{first, second} << std::optional<CreditCase>(listed(kFirst, QStringLiteral("CRE-9")))
            << std::optional<QString>();
        // A list of one decides by itself: the answer is the listed CRE-2, not the selected CRE-1.
        QTest::newRow("selected but filtered out, one listed")
            << QList<CreditCase>{second} << std::optional<CreditCase>(first)
            << std::optional<QString>(QStringLiteral("CRE-2"));
        QTest::newRow("empty list") << QList<CreditCase>{} << std::optional<CreditCase>() << std::optional<QString>();
    }
    void reportCaseOfAList()
    {
        QFETCH(QList<CreditCase>, cases);
        QFETCH(std::optional<CreditCase>, selected);
        QFETCH(std::optional<QString>, chosenCode);
        const std::optional<CreditCase> chosen = LoanDocuments::creditReportCase(cases, selected);
        // Codes are compared instead of entire cases, and no choice maps to an empty optional, so
        // a row can expect none.
        QCOMPARE(chosen ? std::optional<QString>(chosen->code) : std::nullopt, chosenCode);
    }
};

QTEST_MAIN(LoanDocumentKindsTest)
#include "loan_document_kinds_test.moc"
