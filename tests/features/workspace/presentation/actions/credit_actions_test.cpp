#include "features/workspace/presentation/actions/credit_actions.h"
#include "features/workspace/presentation/actions/request_stages.h"

#include "../scripted_page.h"
#include "support/await.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

namespace {

const QString kId = QStringLiteral("6a0f3b1c-2d4e-4f60-8a1b-2c3d4e5f6a7b");

using Fixture = ScriptedPage;

ScriptedDialogService::Step readOptions(QStringList *options)
{
    return [options](QDialog &dialog) {
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("stageInput"));
        for (int index = 0; index < combo->count(); ++index)
            *options << combo->itemData(index).toString() + u'=' + combo->itemText(index);
        *options << QStringLiteral("chosen=") + combo->currentData().toString();
    };
}

} // namespace

class CreditActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void decisionOffersTheNextStageAndRefusal_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("label");
        QTest::newRow("documentation") << "documentation" << "analysis" << "Análise";
        QTest::newRow("analysis") << "analysis" << "committee" << "Comité";
        QTest::newRow("committee") << "committee" << "approved" << "Aprovado";
    }
    void decisionOffersTheNextStageAndRefusal()
    {
        QFETCH(QString, stage);
        QFETCH(QString, next);
        QFETCH(QString, label);
        Fixture f;
        QString title;
        QStringList options;
        f.dialogs.expect(QStringLiteral("recordForm"),
                         {readFormTitle(&title), readOptions(&options), steps::click(QStringLiteral("recordFormCancel"))});
        QVERIFY(await(f.credit.decide(Json{{"id", kId.toStdString()}, {"stage", stage.toStdString()}})).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(f.dialogs.failures().join(u'\n')));
        QCOMPARE(title, QStringLiteral("Decisão do pedido"));
        QCOMPARE(options, (QStringList{next + u'=' + label, QStringLiteral("rejected=Recusar"),
                                       QStringLiteral("chosen=") + next}));
        QVERIFY(f.host.writes().isEmpty()); // cancelled
    }

    void noDecisionForOtherStages_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::newRow("approved") << "approved";
        QTest::newRow("rejected") << "rejected";
        QTest::newRow("disbursed") << "disbursed";
        QTest::newRow("missing") << "";
    }
    void noDecisionForOtherStages()
    {
        QFETCH(QString, stage);
        Fixture f;
        QVERIFY(await(f.credit.decide(Json{{"id", kId.toStdString()}, {"stage", stage.toStdString()}})).ok());
        QCOMPARE(f.dialogs.shown(), QStringList());
        QVERIFY(f.host.writes().isEmpty());
        QVERIFY(!decisionFields(Json{{"stage", stage.toStdString()}}));
    }

    void aRefusalCarriesItsReason()
    {
        Fixture f;
        f.dialogs.expect(QStringLiteral("recordForm"),
                         {steps::choose(QStringLiteral("stageInput"), QStringLiteral("rejected")),
                          steps::type(QStringLiteral("reasonInput"), QStringLiteral("Rendimento insuficiente")),
                          steps::click(QStringLiteral("recordFormSubmit"))});
        QVERIFY(await(f.credit.decide(Json{{"id", kId.toStdString()}, {"stage", "committee"}, {"version", "7"}})).ok());
        QCOMPARE(f.host.writes().size(), 1);
        QCOMPARE(f.host.writes().first().body,
                 (Json{{"stage", "rejected"}, {"reason", "Rendimento insuficiente"}, {"version", "7"}}));
    }

    void disburseAsksForTheAccount()
    {
        Fixture f;
        QString title;
        f.dialogs.expect(QStringLiteral("recordForm"), {readFormTitle(&title), steps::click(QStringLiteral("recordFormCancel"))});
        QVERIFY(await(f.credit.disburse(Json{{"id", kId.toStdString()}, {"amount_cents", 2500000}})).ok());
        QCOMPARE(title, QStringLiteral("Desembolsar 25.000,00 MT"));
        QVERIFY(f.host.writes().isEmpty());
        const QList<Field> fields = disbursementFields();
        QCOMPARE(fields.size(), 1);
        QCOMPARE(fields.first().key, QStringLiteral("accountId"));
        QCOMPARE(fields.first().label, QStringLiteral("Conta de desembolso"));
        QCOMPARE(fields.first().resource, std::optional<QString>(QStringLiteral("payment-accounts")));
    }

    void reversalPostsTheReason()
    {
        Fixture f;
        QString title;
        f.dialogs.expect(QStringLiteral("recordForm"),
                         {readFormTitle(&title), steps::type(QStringLiteral("reasonInput"), QStringLiteral("Pago em duplicado")),
                          steps::click(QStringLiteral("recordFormSubmit"))});
        QVERIFY(await(f.credit.reversePayment(Json{{"id", kId.toStdString()}, {"amount_cents", 100}})).ok());
        QCOMPARE(title, QStringLiteral("Estornar pagamento"));
        QCOMPARE(f.host.writes().size(), 1);
        QCOMPARE(f.host.writes().first().method, QStringLiteral("POST"));
        QCOMPARE(f.host.writes().first().path, QStringLiteral("/payments/") + kId + QStringLiteral("/reverse"));
        QCOMPARE(f.host.writes().first().body, (Json{{"reason", "Pago em duplicado"}}));
    }

    // A row whose id is no UUID must never become a write path.
    void aRowWithoutAProperIdWritesNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("decide") << "decide";
        QTest::newRow("disburse") << "disburse";
        QTest::newRow("reverse") << "reverse";
    }
    void aRowWithoutAProperIdWritesNothing()
    {
        QFETCH(QString, action);
        Fixture f;
        const Json row = {{"id", "../organizations/x"}, {"stage", "analysis"}};
        QCoro::Task<> task = action == QStringLiteral("decide")     ? f.credit.decide(row)
                             : action == QStringLiteral("disburse") ? f.credit.disburse(row)
                                                                    : f.credit.reversePayment(row);
        QVERIFY(await(std::move(task)).ok());
        QCOMPARE(f.dialogs.shown(), QStringList());
        QVERIFY(f.host.writes().isEmpty());
        QVERIFY(f.repository.writes().isEmpty());
        QCOMPARE(f.host.feedbacks().size(), 1);
        QCOMPARE(f.host.feedbacks().first().success, false);
        QCOMPARE(f.host.feedbacks().first().title, QStringLiteral("Operação não confirmada"));
    }

    void aPageGoneDuringTheFormWritesNothing()
    {
        Fixture f;
        f.dialogs.expect(QStringLiteral("recordForm"),
                         {steps::type(QStringLiteral("reasonInput"), QStringLiteral("Erro de caixa")),
                          [&f](QDialog &) { f.host.unmount(); }, steps::click(QStringLiteral("recordFormSubmit"))});
        QVERIFY(await(f.credit.reversePayment(Json{{"id", kId.toStdString()}})).ok());
        QVERIFY(f.host.writes().isEmpty());
        QVERIFY(f.repository.writes().isEmpty());
    }

    void aRefusedWriteIsReportedNotThrown()
    {
        Fixture f;
        f.repository.failWrite(QStringLiteral("POST"), QStringLiteral("/payments/") + kId + QStringLiteral("/reverse"),
                               QStringLiteral("O pagamento já foi estornado."), 409);
        f.dialogs.expect(QStringLiteral("recordForm"),
                         {steps::type(QStringLiteral("reasonInput"), QStringLiteral("Erro")),
                          steps::click(QStringLiteral("recordFormSubmit"))});
        QVERIFY(await(f.credit.reversePayment(Json{{"id", kId.toStdString()}})).ok());
        QCOMPARE(f.host.feedbacks().size(), 1);
        QCOMPARE(f.host.feedbacks().first().message, QStringLiteral("O pagamento já foi estornado."));
        QCOMPARE(f.host.feedbacks().first().title, QStringLiteral("Operação não confirmada"));
        QCOMPARE(f.host.loads(), 1);
    }

    void stagesInOrder()
    {
        QCOMPARE(nextRequestStage(QStringLiteral("committee")), std::optional<QString>(QStringLiteral("approved")));
        QCOMPARE(nextRequestStage(QStringLiteral("approved")), std::nullopt);
        QCOMPARE(requestStageLabel(QStringLiteral("disbursed")), std::optional<QString>(QStringLiteral("Desembolsado")));
        QCOMPARE(requestStageLabel(QStringLiteral("rejected")), std::optional<QString>(QStringLiteral("Recusado")));
        QCOMPARE(requestStageLabel(QStringLiteral("x")), std::nullopt);
    }
};

QTEST_MAIN(CreditActionsTest)
#include "credit_actions_test.moc"
