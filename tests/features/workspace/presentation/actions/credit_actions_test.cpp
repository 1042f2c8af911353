/*
 * Checks the credit actions without a server: deciding a request, disbursing it, taking and
 * reversing a payment, and showing the instalment plan. A test queues a dialog script on a
 * scripted page, awaits the action, then inspects what the page recorded as writes, feedback,
 * details and loads. The action runs inside that await, so scripts and canned answers have to be
 * in place before it. Besides the normal paths, the tests cover rows with a malformed id, a page
 * that goes away or is busy while the form is open, and refusals by the repository.
 */
#include "features/workspace/presentation/actions/credit_actions.h"
#include "features/workspace/presentation/actions/request_stages.h"

#include "../scripted_page.h"
#include "support/await.h"

#include "core/widgets/record_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

// Lets Json be a column type in test data, as in addColumn<Json> and QFETCH further down. It has
// to stand at global scope, ahead of those uses.
Q_DECLARE_METATYPE(Json)

using namespace testing_support;
namespace steps = testing_support::dialog_steps;

namespace {

// The ids must have the form of a UUID, because the actions turn away a row whose id does not.
const QString kId = QStringLiteral("6a0f3b1c-2d4e-4f60-8a1b-2c3d4e5f6a7b");
const QString kAccountId = QStringLiteral("9c8b7a6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");

using Fixture = ScriptedPage;

// Builds a step that copies the stage choices as "value=label" and ends with "chosen=" and the
// preselected value. The list is written through the pointer when the dialog runs, so it must
// still exist then.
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
    // Pairs a stage with the one that follows it and with the label the form shows for that next
    // stage.
    void decisionOffersTheNextStageAndRefusal_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("label");
        QTest::newRow("documentation") << "documentation" << "analysis" << "Análise";
        QTest::newRow("analysis") << "analysis" << "committee" << "Comité";
        QTest::newRow("committee") << "committee" << "approved" << "Aprovado";
    }
    // For "analysis" the form must offer "committee=Comité" and "rejected=Recusar", with
    // "committee" preselected. The closing step cancels the form, which lets the awaited action
    // finish and must leave no write behind.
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
    // Outside the three deciding stages the action ends normally without opening a form.
    // decisionFields gives no fields for the same stages, so the form and the action agree on when
    // a decision is possible.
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
        // The version goes back just as the row held it, as the string "7". The id is not part of
        // the body.
        QCOMPARE(f.host.writes().first().body,
                 (Json{{"stage", "rejected"}, {"reason", "Rendimento insuficiente"}, {"version", "7"}}));
    }

    void disburseAsksForTheAccount()
    {
        Fixture f;
        QString title;
        f.dialogs.expect(QStringLiteral("recordForm"), {readFormTitle(&title), steps::click(QStringLiteral("recordFormCancel"))});
        // The row's amount is in cents and the title shows it in MT: 2500000 becomes "25.000,00
        // MT".
        QVERIFY(await(f.credit.disburse(Json{{"id", kId.toStdString()}, {"amount_cents", 2500000}})).ok());
        QCOMPARE(title, QStringLiteral("Desembolsar 25.000,00 MT"));
        QVERIFY(f.host.writes().isEmpty());
        // The form asks for one thing, the account. Its resource names the list that the look-up
        // offers.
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
        // The payment is named by the path alone. The row's amount is not sent, and since this row
        // has no version the body has none either.
        QCOMPARE(f.host.writes().first().body, (Json{{"reason", "Pago em duplicado"}}));
    }

    // A row whose id is no UUID must never become a write path.
    void aRowWithoutAProperIdWritesNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("decide") << "decide";
        QTest::newRow("disburse") << "disburse";
        QTest::newRow("reverse") << "reverse";
        QTest::newRow("pay") << "pay";
        QTest::newRow("schedule") << "schedule";
    }
    void aRowWithoutAProperIdWritesNothing()
    {
        QFETCH(QString, action);
        Fixture f;
        const Json row = {{"id", "../organizations/x"}, {"stage", "analysis"}};
        // The last branch stands for "reverse" and also catches a name that matches nothing above.
        // A new data row needs its own branch here, or it would quietly test reversePayment again.
        QCoro::Task<> task = action == QStringLiteral("decide")     ? f.credit.decide(row)
                             : action == QStringLiteral("disburse") ? f.credit.disburse(row)
                             : action == QStringLiteral("pay")      ? f.credit.pay(row)
                             : action == QStringLiteral("schedule") ? f.credit.schedule(row)
                                                                    : f.credit.reversePayment(row);
        // A task cannot be copied, so it is moved into await.
        QVERIFY(await(std::move(task)).ok());
        // The id is checked before anything opens: no dialog, no write and no read, just one
        // failure message.
        QCOMPARE(f.dialogs.shown(), QStringList());
        QVERIFY(f.host.writes().isEmpty());
        QVERIFY(f.repository.writes().isEmpty());
        QCOMPARE(f.host.feedbacks().size(), 1);
        QCOMPARE(f.host.feedbacks().first().success, false);
        // The schedule is a read, so its failure has a different title from that of the actions
        // that write.
        QCOMPARE(f.host.feedbacks().first().title, action == QStringLiteral("schedule")
                                                       ? QStringLiteral("Operação não concluída")
                                                       : QStringLiteral("Operação não confirmada"));
        QVERIFY(f.repository.reads().isEmpty());
    }

    void aPageGoneDuringTheFormWritesNothing()
    {
        Fixture f;
        // The page goes away after the reason is typed and before the form is submitted. The
        // action thus gets a completed form back and has to notice for itself that its page is
        // gone.
        f.dialogs.expect(QStringLiteral("recordForm"),
                         {steps::type(QStringLiteral("reasonInput"), QStringLiteral("Erro de caixa")),
                          [&f](QDialog &) { f.host.unmount(); }, steps::click(QStringLiteral("recordFormSubmit"))});
        QVERIFY(await(f.credit.reversePayment(Json{{"id", kId.toStdString()}})).ok());
        QVERIFY(f.host.writes().isEmpty());
        QVERIFY(f.repository.writes().isEmpty());
    }

    // The page takes one write at a time: a form confirmed while another
    // write runs sends nothing, and says nothing.
    void aWriteWhileThePageIsBusyIsDropped()
    {
        Fixture f;
        // The page becomes busy while the form is open, so a check made before opening the form
        // would not be enough.
        f.dialogs.expect(QStringLiteral("recordForm"),
                         {steps::type(QStringLiteral("reasonInput"), QStringLiteral("Erro")),
                          [&f](QDialog &) { f.host.setBusy(true); }, steps::click(QStringLiteral("recordFormSubmit"))});
        QVERIFY(await(f.credit.reversePayment(Json{{"id", kId.toStdString()}})).ok());
        // The counter shows that the action did try to write and that the host turned it away.
        // Empty write lists alone would also fit an action that never got that far.
        QCOMPARE(f.host.droppedWrites(), 1);
        QVERIFY(f.host.writes().isEmpty());
        QVERIFY(f.repository.writes().isEmpty());
        QVERIFY(f.host.feedbacks().isEmpty());
    }

    void aRefusedWriteIsReportedNotThrown()
    {
        Fixture f;
        // The failure is tied to this method and path, so it takes effect just when the action
        // posts to exactly that address.
        f.repository.failWrite(QStringLiteral("POST"), QStringLiteral("/payments/") + kId + QStringLiteral("/reverse"),
                               QStringLiteral("O pagamento já foi estornado."), 409);
        f.dialogs.expect(QStringLiteral("recordForm"),
                         {steps::type(QStringLiteral("reasonInput"), QStringLiteral("Erro")),
                          steps::click(QStringLiteral("recordFormSubmit"))});
        // The await must succeed: the action handles the refusal itself and passes the server's
        // sentence on as feedback.
        QVERIFY(await(f.credit.reversePayment(Json{{"id", kId.toStdString()}})).ok());
        QCOMPARE(f.host.feedbacks().size(), 1);
        QCOMPARE(f.host.feedbacks().first().message, QStringLiteral("O pagamento já foi estornado."));
        QCOMPARE(f.host.feedbacks().first().title, QStringLiteral("Operação não confirmada"));
        // The page's list is loaded once even though the write was refused.
        QCOMPARE(f.host.loads(), 1);
    }

    // Without an argument the form includes the loan look-up; given a loan id it leaves that field
    // out and the others move up by one. The indexes used below belong to the shorter list, where
    // 0 is the account and 3 the external reference.
    void paymentFieldsWithAndWithoutTheLoan()
    {
        QStringList keys;
        for (const Field &field : CreditActions::paymentFields())
            keys << field.key;
        QCOMPARE(keys, QString::fromLatin1("loanId,accountId,amountCents,method,externalReference").split(u','));
        keys.clear();
        const QList<Field> fields = CreditActions::paymentFields(kId);
        for (const Field &field : fields)
            keys << field.key;
        QCOMPARE(keys, QString::fromLatin1("accountId,amountCents,method,externalReference").split(u','));
        QCOMPARE(fields.at(0).label, QStringLiteral("Conta de recebimento"));
        QCOMPARE(fields.at(0).resource, std::optional<QString>(QStringLiteral("payment-accounts")));
        QCOMPARE(fields.at(1).label, QStringLiteral("Montante (MT)"));
        QCOMPARE(fields.at(1).type, QStringLiteral("money"));
        QVERIFY(fields.at(1).positive);
        QCOMPARE(fields.at(2).label, QStringLiteral("Canal"));
        QCOMPARE(fields.at(2).initialValue, QStringLiteral("cash"));
        QStringList channels;
        for (const auto &[value, label] : *fields.at(2).options)
            channels << value + u'=' + label;
        // Compares the channels in order, with the values that are sent on the left and the labels
        // shown on the right.
        QCOMPARE(channels, (QStringList{QStringLiteral("cash=Caixa"), QStringLiteral("bank_transfer=Transferência bancária"),
                                        QStringLiteral("mpesa=M-Pesa"), QStringLiteral("emola=e-Mola"),
                                        QStringLiteral("mkesh=mKesh"), QStringLiteral("bim=Millennium BIM"),
                                        QStringLiteral("bci=BCI")}));
        QCOMPARE(fields.at(3).label, QStringLiteral("Referência externa (obrigatória fora de caixa)"));
        QVERIFY(fields.at(3).optional);
    }

    // The loan is the row's; the form asks for the rest.
    void aPaymentOfALoanRowCarriesTheRowsLoan_data()
    {
        // The body column holds the complete request expected. Typing "2500" must give 250000
        // cents, and without a reference the key externalReference is left out altogether, not
        // sent empty.
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<Json>("body");
        QTest::newRow("cash without a reference")
            << "cash" << "" << Json{{"accountId", kAccountId.toStdString()}, {"amountCents", 250000}, {"method", "cash"}, {"loanId", kId.toStdString()}};
        // The label asks for a reference outside cash; the server decides.
        QTest::newRow("M-Pesa without a reference")
            << "mpesa" << "" << Json{{"accountId", kAccountId.toStdString()}, {"amountCents", 250000}, {"method", "mpesa"}, {"loanId", kId.toStdString()}};
        QTest::newRow("M-Pesa with its reference")
            << "mpesa" << "MP-88123"
            << Json{{"accountId", kAccountId.toStdString()}, {"amountCents", 250000}, {"method", "mpesa"},
                    {"externalReference", "MP-88123"},
                    {"loanId", kId.toStdString()}};
    }
    void aPaymentOfALoanRowCarriesTheRowsLoan()
    {
        QFETCH(QString, channel);
        QFETCH(QString, reference);
        QFETCH(Json, body);
        Fixture f;
        // The account look-up reads this list when the picker opens. It holds a single account,
        // whose id must turn up as accountId in the body.
        f.repository.answer(QStringLiteral("/payment-accounts"),
                            Json::array({Json{{"id", kAccountId.toStdString()}, {"name", "Caixa principal"}}}));
        QString title;
        // The script is built as a vector because the reference step is added for some rows only.
        // Submit is appended last, since it closes the form.
        std::vector<ScriptedDialogService::Step> script{
            readFormTitle(&title),
            [](QDialog &dialog) {
                auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("accountIdInput"));
                QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
            },
            steps::type(QStringLiteral("amountCentsInput"), QStringLiteral("2500")),
            steps::choose(QStringLiteral("methodInput"), channel)};
        if (!reference.isEmpty())
            script.push_back(steps::type(QStringLiteral("externalReferenceInput"), reference));
        script.push_back(steps::click(QStringLiteral("recordFormSubmit")));
        f.dialogs.expect(QStringLiteral("recordForm"), script);
        // The picker opens during the form's second step, but its script is queued after the
        // form's because the form appears first.
        f.dialogs.expect(QStringLiteral("recordPicker"), {[](QDialog &dialog) {
                             auto *list = dialog.findChild<QListWidget *>(QStringLiteral("pickerList"));
                             // Waits for the answer to fill the list; item(0) would otherwise be
                             // null.
                             QTRY_VERIFY(list->count() == 1);
                             // Emits the signal directly, so the choice does not depend on where
                             // the line is drawn.
                             emit list->itemClicked(list->item(0));
                         }});
        // The loan id comes from the row's id. The balance in the row must not find its way into
        // the body.
        QVERIFY(await(f.credit.pay(Json{{"id", kId.toStdString()}, {"balance_cents", 900000}})).ok());
        QVERIFY2(f.dialogs.failures().isEmpty(), qPrintable(f.dialogs.failures().join(u'\n')));
        QCOMPARE(title, QStringLiteral("Receber pagamento"));
        QCOMPARE(f.host.writes().size(), 1);
        QCOMPARE(f.host.writes().first().method, QStringLiteral("POST"));
        QCOMPARE(f.host.writes().first().path, QStringLiteral("/payments"));
        // Comparing the dumped text is stricter than comparing values: 250000 and 250000.0 are
        // equal as Json numbers but print differently.
        QCOMPARE(f.host.writes().first().body.dump(), body.dump());
    }

    // An amount of zero is stopped in the form itself, before any write.
    void aPaymentOfNothingKeepsTheFormOpen()
    {
        Fixture f;
        QString message;
        f.dialogs.expect(QStringLiteral("recordForm"),
                         {steps::type(QStringLiteral("amountCentsInput"), QStringLiteral("0")),
                          [&message](QDialog &dialog) {
                              auto *form = qobject_cast<RecordFormDialog *>(&dialog);
                              // submit() is called directly so that the message can be read while
                              // the dialog is still alive. messageOf takes the field key,
                              // "amountCents", without the "Input" ending of the widget's name.
                              form->submit();
                              message = form->messageOf(QStringLiteral("amountCents"));
                          },
                          steps::click(QStringLiteral("recordFormCancel"))});
        QVERIFY(await(f.credit.pay(Json{{"id", kId.toStdString()}})).ok());
        QCOMPARE(message, QStringLiteral("Indique um montante superior a zero."));
        QVERIFY(f.host.writes().isEmpty());
    }

    void theScheduleOpensInTheDetailsDialog()
    {
        Fixture f;
        const Json installments = Json::array({Json{{"number", 1}, {"due_date", "2027-01-15"}, {"principal_cents", 100000}},
                                               Json{{"number", 2}, {"due_date", "2027-02-15"}, {"principal_cents", 100000}}});
        f.repository.answer(QStringLiteral("/loans/") + kId + QStringLiteral("/installments"), installments);
        QVERIFY(await(f.credit.schedule(Json{{"id", kId.toStdString()}})).ok());
        QCOMPARE(f.host.detailsShown().size(), 1);
        QCOMPARE(f.host.detailsShown().first().title, QStringLiteral("Plano de prestações"));
        // The repository answers with a bare list; the details dialog takes a record, so the
        // action wraps the list under "schedule" and leaves the entries unchanged.
        QCOMPARE(f.host.detailsShown().first().record, (Json{{"schedule", installments}}));
        QVERIFY(f.host.writes().isEmpty());
    }

    // Two ways for the read to fail: the repository refuses it with a message, or it answers with
    // an object where a list is needed.
    void aFailedScheduleReadIsReported_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << false << "Crédito não encontrado.";
        QTest::newRow("not a list") << true << "";
    }
    void aFailedScheduleReadIsReported()
    {
        QFETCH(bool, answered);
        QFETCH(QString, message);
        Fixture f;
        const QString path = QStringLiteral("/loans/") + kId + QStringLiteral("/installments");
        if (answered)
            f.repository.answer(path, Json{{"number", 1}});
        else
            f.repository.fail(path, message, 404);
        QVERIFY(await(f.credit.schedule(Json{{"id", kId.toStdString()}})).ok());
        QVERIFY(f.host.detailsShown().isEmpty());
        QCOMPARE(f.host.feedbacks().size(), 1);
        QCOMPARE(f.host.feedbacks().first().title, QStringLiteral("Operação não concluída"));
        QCOMPARE(f.host.feedbacks().first().success, false);
        // A refusal must be shown in its own words. For an answer of the wrong shape the wording
        // is left open, and the feedback just has to say something.
        if (!message.isEmpty())
            QCOMPARE(f.host.feedbacks().first().message, message);
        else
            QVERIFY(!f.host.feedbacks().first().message.isEmpty());
    }

    void aPageGoneDuringTheScheduleReadShowsNothing()
    {
        Fixture f;
        const QString path = QStringLiteral("/loans/") + kId + QStringLiteral("/installments");
        f.repository.answer(path, Json::array());
        // The read is held back so that the page can go away while it is still under way.
        f.repository.hold(path);
        QCoro::Task<> task = f.credit.schedule(Json{{"id", kId.toStdString()}});
        // Unmounting waits until the read is really pending. The order of hold, start, unmount and
        // release is what this test is about; releasing first would let the dialog open normally.
        QTRY_COMPARE(f.repository.waiting(), 1);
        f.host.unmount();
        f.repository.release(path);
        // The task still has to finish after the release, showing neither the plan nor an error on
        // a page that is gone.
        QVERIFY(await(std::move(task)).ok());
        QVERIFY(f.host.detailsShown().isEmpty());
        QVERIFY(f.host.feedbacks().isEmpty());
    }

    // "approved" has a label but no next stage, because moving on to "disbursed" is done by
    // disbursing and not by a decision. An unknown stage gives nullopt and not an empty label.
    void stagesInOrder()
    {
        QCOMPARE(nextRequestStage(QStringLiteral("committee")), std::optional<QString>(QStringLiteral("approved")));
        QCOMPARE(nextRequestStage(QStringLiteral("approved")), std::nullopt);
        QCOMPARE(requestStageLabel(QStringLiteral("disbursed")), std::optional<QString>(QStringLiteral("Desembolsado")));
        QCOMPARE(requestStageLabel(QStringLiteral("rejected")), std::optional<QString>(QStringLiteral("Recusado")));
        QCOMPARE(requestStageLabel(QStringLiteral("x")), std::nullopt);
    }
};

// Supplies the main function and the application object that the form and picker widgets need.
QTEST_MAIN(CreditActionsTest)
#include "credit_actions_test.moc"
