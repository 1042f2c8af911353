/*
 * Checks the rules behind a credit case's action menu and the stage moves, texts and repayment
 * form that go with it. Each test builds a fixed case in memory, passes it or a plain value to a
 * free function, and compares the result with literal values, so the tests share only constants
 * and can run in any order. Where a test has a partner ending in _data, Qt Test fills that table
 * first and then runs the test once per row. The Portuguese texts are compared exactly, so a
 * change of wording, accent or number format fails here.
 */
#include "features/credit/presentation/stages/stage_action_rules.h"

#include <QTest>

namespace {

const QString kId = QStringLiteral("00000000-0000-4000-8000-000000000001");

// Builds the one case these tests vary. Status, presence of an identifier and number of payments
// are the inputs the menu tests change; the code, client name and 1234.5 amount stay fixed because
// the message and form tests expect them in their output.
CreditCase caseIn(const QString &status, bool withId = true, qint64 payments = 0)
{
    CreditCase creditCase;
    creditCase.id = withId ? kId : QString();
    creditCase.status = status;
    creditCase.code = QStringLiteral("CRE-7");
    creditCase.clientName = QStringLiteral("Loja Central");
    creditCase.amount = 1234.5;
    creditCase.paymentsCount = payments;
    return creditCase;
}

// Flattens the menu so that order and dividers can be compared in one step. An entry with a
// divider before it gets a leading "|", so a divider that goes missing or turns up elsewhere fails
// the comparison just as a wrong action does.
QStringList valuesOf(const QList<StageActionEntry> &entries)
{
    QStringList values;
    for (const StageActionEntry &entry : entries)
        values << (entry.dividerBefore ? QStringLiteral("|") : QString()) + entry.value;
    return values;
}

// The document block as it appears for a loan without payments. Only the first entry carries the
// divider, so the block can be joined between the actions before it and the archive entry after
// it.
const QStringList kDocuments{u"|disbursement-receipt"_qs, u"contract"_qs, u"guarantee"_qs, u"debt-confession"_qs, u"credit-statement"_qs};

} // namespace

class StageActionRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void menus_data();
    void menus();
    void labelsInMenuOrder();
    void moves_data();
    void moves();
    void advanceReasonNamesTheStage();
    void repaymentFormStartsFromTheCaseAmount();
    void archiveReason_data();
    void archiveReason();
    void reversalCandidate();
    void messagesNameCaseAndBalance();
};

void StageActionRulesTest::menus_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("withId");
    QTest::addColumn<qint64>("payments");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("guarantor advances documentation") << u"guarantor"_qs << u"documentation"_qs << true << qint64(0)
                                                      << QStringList{u"advance"_qs};
    QTest::newRow("guarantor cannot advance analysis") << u"guarantor"_qs << u"analysis"_qs << true << qint64(0) << QStringList{};
    QTest::newRow("operator never advances") << u"operator"_qs << u"documentation"_qs << true << qint64(0) << QStringList{};
    QTest::newRow("analyst on committee") << u"analyst"_qs << u"committee"_qs << true << qint64(0)
                                          << QStringList{u"advance"_qs, u"archive"_qs};
    // Compare with the analyst on committee above, who gets both advance and archive: a case with
    // an empty id keeps advance, but archive is absent.
    QTest::newRow("without identifier only the advance") << u"manager"_qs << u"analysis"_qs << false << qint64(0)
                                                         << QStringList{u"advance"_qs};
    QTest::newRow("operator on an active loan") << u"operator"_qs << u"active"_qs << true << qint64(0)
                                                << QStringList{u"repay"_qs} + kDocuments;
    // Written out in full because the repayment receipt goes second, inside the document block,
    // and so cannot be appended to kDocuments. The divider stays on the disbursement receipt.
    QTest::newRow("a payment adds its receipt")
        << u"operator"_qs << u"active"_qs << true << qint64(1)
        << QStringList{u"repay"_qs, u"|disbursement-receipt"_qs, u"repayment-receipt"_qs, u"contract"_qs, u"guarantee"_qs,
                       u"debt-confession"_qs, u"credit-statement"_qs};
    // Fixes the overall order: loan actions first, then the documents, then archive. Archive has
    // no "|" here, so a divider before it would fail the row.
    QTest::newRow("manager on an overdue loan") << u"manager"_qs << u"overdue"_qs << true << qint64(0)
                                                << QStringList{u"repay"_qs, u"cancel"_qs} + kDocuments
                                                       + QStringList{u"archive"_qs};
    QTest::newRow("manager on a paid loan") << u"manager"_qs << u"paid"_qs << true << qint64(0)
                                            << QStringList{u"reverse"_qs} + kDocuments + QStringList{u"archive"_qs};
    // The divider is expected even though no action comes before the documents, so it belongs to
    // the block and does not depend on what precedes it.
    QTest::newRow("guarantor sees documents only") << u"guarantor"_qs << u"settled"_qs << true << qint64(0) << kDocuments;
    QTest::newRow("approved request, analyst") << u"analyst"_qs << u"approved"_qs << true << qint64(0)
                                               << QStringList{u"archive"_qs};
    // CreditPermissions takes codes such as "manager". A text that matches none of them leaves the
    // menu empty instead of raising an error.
    QTest::newRow("role text is a code, not a label") << u"Gestor"_qs << u"documentation"_qs << true << qint64(0)
                                                      << QStringList{};
}

void StageActionRulesTest::menus()
{
    QFETCH(QString, role);
    QFETCH(QString, status);
    QFETCH(bool, withId);
    QFETCH(qint64, payments);
    QFETCH(QStringList, values);
    QCOMPARE(valuesOf(processActions(caseIn(status, withId, payments), CreditPermissions(role))), values);
}

void StageActionRulesTest::labelsInMenuOrder()
{
    QStringList labels;
    // Two payments still give a single repayment receipt entry, so the full manager menu has nine
    // labels: two loan actions, six documents and archive.
    for (const StageActionEntry &entry : processActions(caseIn(QStringLiteral("active"), true, 2),
                                                        CreditPermissions(QStringLiteral("manager"))))
        labels << entry.label;
    // The extra parentheses keep the commas inside the braces from being read as further arguments
    // of the QCOMPARE macro.
    QCOMPARE(labels, (QStringList{u"Registar reembolso"_qs, u"Cancelar crédito"_qs, u"Recibo de desembolso"_qs,
                                  u"Recibo de reembolso"_qs, u"Contrato de crédito"_qs, u"Contrato de garantia"_qs,
                                  u"Confissão de dívida"_qs, u"Estado do crédito"_qs, u"Arquivar processo"_qs}));
    QVERIFY(isLoanDocumentAction(QStringLiteral("credit-statement")));
    QVERIFY(!isLoanDocumentAction(QStringLiteral("archive")));
}

// An empty string in a row means that there is no move in that direction. Documentation therefore
// has a next stage but no previous one, while approved and active have neither.
void StageActionRulesTest::moves_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("previousLabel");
    QTest::newRow("documentation") << u"documentation"_qs << u"analysis"_qs << u""_qs << u""_qs;
    QTest::newRow("analysis") << u"analysis"_qs << u"committee"_qs << u"documentation"_qs << u"Documentação"_qs;
    QTest::newRow("committee") << u"committee"_qs << u"approved"_qs << u"analysis"_qs << u"Análise"_qs;
    QTest::newRow("approved goes nowhere") << u"approved"_qs << u""_qs << u""_qs << u""_qs;
    QTest::newRow("active loan goes nowhere") << u"active"_qs << u""_qs << u""_qs << u""_qs;
}

void StageActionRulesTest::moves()
{
    QFETCH(QString, status);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    QFETCH(QString, previousLabel);
    QCOMPARE(nextStage(status).value_or(QString()), next);
    // The previous stage comes with its display label, so both are read from one optional. When it
    // is empty, both comparisons fall back to an empty string, which matches the blank cells of
    // the table.
    const std::optional<PreviousStage> back = previousStage(status);
    QCOMPARE(back ? back->stage : QString(), previous);
    QCOMPARE(back ? back->label : QString(), previousLabel);
}

void StageActionRulesTest::advanceReasonNamesTheStage()
{
    // The stage name arrives capitalised as a title but is expected in lower case, because it
    // lands in the middle of a sentence. The second example shows that an accented name passes
    // through intact.
    QCOMPARE(advanceReason(QStringLiteral("Financiamento")),
             QStringLiteral("Processo avançado pela operação financiamento."));
    QCOMPARE(advanceReason(QStringLiteral("Análise financeira")),
             QStringLiteral("Processo avançado pela operação análise financeira."));
}

void StageActionRulesTest::repaymentFormStartsFromTheCaseAmount()
{
    const QList<Field> fields = repaymentFields(caseIn(QStringLiteral("active")));
    QStringList keys;
    for (const Field &field : fields)
        keys << field.key;
    // Comes before the checks by position: QCOMPARE leaves the test on failure, so at(0) to at(3)
    // are reached only when there are exactly four fields in this order.
    QCOMPARE(keys, (QStringList{u"accountId"_qs, u"amountCents"_qs, u"method"_qs, u"externalReference"_qs}));
    QCOMPARE(fields.at(0).resource, std::optional<QString>(QStringLiteral("payment-accounts")));
    QCOMPARE(fields.at(1).type, QStringLiteral("money"));
    // The case amount 1234.5 is offered as the starting value in Portuguese format, with a point
    // for thousands, a comma for decimals and two decimal places.
    QCOMPARE(fields.at(1).initialValue, QStringLiteral("1.234,50"));
    QVERIFY(fields.at(1).positive);
    QCOMPARE(fields.at(2).initialValue, QStringLiteral("cash"));
    QCOMPARE(fields.at(2).options->size(), 5);
    QVERIFY(fields.at(3).optional);
}

void StageActionRulesTest::archiveReason_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("two letters") << u"ok"_qs << false;
    // Six characters long, but only two remain once the outer blanks are dropped, so the reason is
    // refused. "  sim " keeps three and passes, which puts the minimum at three after trimming.
    QTest::newRow("blanks around two letters") << u"  ok  "_qs << false;
    QTest::newRow("three letters with blanks") << u"  sim "_qs << true;
    QTest::newRow("empty") << u""_qs << false;
}

void StageActionRulesTest::archiveReason()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const std::optional<QString> problem = archiveReasonProblem(text);
    // The function reports a problem, not a success: an empty optional means that the reason is
    // accepted.
    QCOMPARE(!problem.has_value(), accepted);
    if (problem)
        QCOMPARE(*problem, QStringLiteral("Indique o motivo do arquivamento."));
}

void StageActionRulesTest::reversalCandidate()
{
    // Both entries have a value in reversal_id, which rules them out, so no candidate is left.
    const Json all = Json::array({Json{{"id", "r1"}, {"reversal_id", "x"}}, Json{{"id", "r2"}, {"reversal_id", "y"}}});
    QVERIFY(!reversibleResolution(all).has_value());
    // A null reversal_id and a missing one both leave an entry eligible. Here r2 and r3 qualify
    // and r1 does not; r2 is expected because the first eligible entry in array order wins.
    const Json mixed = Json::array({Json{{"id", "r1"}, {"reversal_id", "x"}}, Json{{"id", "r2"}, {"reversal_id", nullptr}},
                                    Json{{"id", "r3"}}});
    QCOMPARE(reversibleResolution(mixed)->at("id").get<std::string>(), std::string("r2"));
    // A JSON value that is not an array gives no candidate.
    QVERIFY(!reversibleResolution(Json::object()).has_value());
}

void StageActionRulesTest::messagesNameCaseAndBalance()
{
    const CreditCase creditCase = caseIn(QStringLiteral("active"));
    // The balance in this message comes from the case itself: 1234.5 is shown as 1.234,50 MT.
    QCOMPARE(cancellationMessage(creditCase),
             QStringLiteral("O crédito CRE-7 de Loja Central fica encerrado e o saldo de 1.234,50 MT deixa de ser "
                            "cobrável. A operação fica registada na auditoria e só pode ser revertida por uma segunda "
                            "autorização."));
    // The balance here comes from the resolution, not from the case. With no
    // previous_balance_cents it reads 0,00 MT, although the case amount is 1234.5.
    QCOMPARE(reversalMessage(creditCase, Json{{"id", "r1"}}),
             QStringLiteral("O crédito CRE-7 de Loja Central volta a ficar vigente com o saldo de 0,00 MT. A reversão "
                            "exige um gestor diferente de quem encerrou e fica registada na auditoria."));
    // The JSON amount is in cents, unlike the case amount: 500050 divided by 100 gives 5.000,50
    // MT.
    QVERIFY(reversalMessage(creditCase, Json{{"previous_balance_cents", 500050}}).contains(u"5.000,50 MT"));
}

// No widget is created, so an application object without a GUI is enough. The .moc include below
// is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(StageActionRulesTest)
#include "stage_action_rules_test.moc"
