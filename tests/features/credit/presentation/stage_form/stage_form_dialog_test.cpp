/*
 * Plays the complete stage form flow against a scripted dialog service and a scripted repository.
 * A test first queues the dialogs it expects, with the steps to run inside each, and then awaits
 * openStageForm, because the script must be in place before anything opens. Steps copy what they
 * see into locals of the test, and the comparisons follow once the flow has ended. The lists of
 * reads and writes kept by the repository then show whether a refusal or a cancel stopped in time.
 */
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/stage_form/stage_form_dialog.h"
#include "features/credit/presentation/stage_form/stage_form_flow.h"

#include "support/await.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_repository.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace testing_support;
using Step = ScriptedDialogService::Step;

// The stage form on a page that lists nothing yet: what it says, what it
// refuses and what it leaves alone. Nothing here reaches a server; the
// writes it would make are shown by the server tests beside this one.
namespace {

// The second text is the title of the form itself, as the empty page test confirms. Every route
// here is opened with this same look, so the title says nothing about the route under test.
StageFormLook look()
{
    return StageFormLook{u"Análise financeira"_qs, u"Nova análise"_qs, QColor(0xFF2672EC), QIcon()};
}

// A missing label and a hidden one both give an empty string, so an empty result means that the
// user sees no such text. isHidden looks at the label's own flag and not at whether its window is
// on screen.
QString labelText(QDialog &dialog, const QString &name)
{
    auto *label = dialog.findChild<QLabel *>(name);
    return label && !label->isHidden() ? label->text() : QString();
}

} // namespace

// Each test builds its own repository, controller and dialog service, so no script or recorded
// call carries over to the next.
class StageFormDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // The repository holds no accounts, so the flow stops at a result dialog before the form is
    // built. Without an account there would be nothing to send, as the disbursement body consists
    // of the account id.
    void disbursementWithoutAccountsNeverOpens()
    {
        ScriptedRepository repository;
        CreditStagesController controller(repository, u"credit-disbursement"_qs);
        ScriptedDialogService dialogs;
        QWidget screen;
        QString title;
        QString message;
        // The step captures the locals by reference, which works because the flow is awaited in
        // this same function while they are alive.
        dialogs.expect(u"resultDialog"_qs, {[&](QDialog &dialog) {
                           title = labelText(dialog, u"resultTitleLabel"_qs);
                           message = labelText(dialog, u"resultMessageLabel"_qs);
                           // Closes the dialog from inside the script; otherwise it would stay
                           // open and the awaited flow could not end.
                           dialog.done(QDialog::Accepted);
                       }});
        const Outcome<void> done =
            await(openStageForm(StageFormHost{&screen, &controller, &dialogs, &repository, look()}, std::nullopt));
        // The outcome tells how the flow ended and not whether a stage was saved, so being turned
        // away with a message still counts as ok.
        QVERIFY(done.ok());
        QCOMPARE(dialogs.failures(), QStringList());
        QCOMPARE(dialogs.shown(), QStringList{u"resultDialog"_qs});
        QCOMPARE(title, u"Conta de desembolso indisponível"_qs);
        QCOMPARE(message, u"O servidor não devolveu nenhuma conta de tesouraria válida. Configure uma conta de "
                          "pagamento antes de efectuar o desembolso."_qs);
    }

    void anEmptyPageRefusesToSaveAndCancelSendsNothing()
    {
        ScriptedRepository repository;
        CreditStagesController controller(repository, u"financial-analysis"_qs);
        ScriptedDialogService dialogs;
        QWidget screen;
        QMap<QString, QString> seen;
        bool stillOpen = false;
        dialogs.expect(u"stageForm"_qs,
            {[&](QDialog &dialog) {
                 // The script hands over a plain QDialog. The cast relies on the dialog expected
                 // as "stageForm" being a StageFormDialog.
                 auto &form = static_cast<StageFormDialog &>(dialog);
                 // Waits until the loading message has gone, as the profile is settled after the
                 // form opens. Clicking save earlier could test the form in its loading state. The
                 // message is tested for presence before it is dereferenced.
                 QTRY_VERIFY(form.state().profileMessage().has_value()
                             && !form.state().profileMessage()->startsWith(u"A carregar"_qs));
             },
             dialog_steps::click(u"stageFormSave"_qs),
             [&](QDialog &dialog) {
                 // Runs after the click on save, so a dialog that is still visible shows that the
                 // failed checks kept it open.
                 stillOpen = dialog.isVisible();
                 seen[u"title"_qs] = labelText(dialog, u"stageFormTitle"_qs);
                 seen[u"profile"_qs] = labelText(dialog, u"incomeProfileMessage"_qs);
                 seen[u"process"_qs] = labelText(dialog, u"processError"_qs);
                 seen[u"opinion"_qs] = labelText(dialog, u"opinionError"_qs);
                 seen[u"history"_qs] = labelText(dialog, u"historyError"_qs);
                 seen[u"income"_qs] = labelText(dialog, u"incomeError"_qs);
                 seen[u"notes"_qs] = labelText(dialog, u"notesError"_qs);
                 seen[u"opinionShown"_qs] = dialog.findChild<QComboBox *>(u"opinionInput"_qs)->currentText();
                 int guaranteeHeadings = 0;
                 // findChildren searches the whole tree, so headings inside nested editors are
                 // counted along with those of the form.
                 for (const QLabel *label : dialog.findChildren<QLabel *>())
                     guaranteeHeadings += label->text() == u"Garantias verificadas"_qs ? 1 : 0;
                 seen[u"guaranteeHeadings"_qs] = QString::number(guaranteeHeadings);
                 auto &form = static_cast<StageFormDialog &>(dialog);
                 // Taken from the state and not from a label, so this entry proves which message
                 // was chosen but not that it was drawn.
                 seen[u"terms"_qs] = form.state().termsMessage().value_or(QString());
             },
             dialog_steps::click(u"stageFormCancel"_qs)});
        const Outcome<void> done =
            await(openStageForm(StageFormHost{&screen, &controller, &dialogs, &repository, look()}, std::nullopt));
        QVERIFY(done.ok());
        QCOMPARE(dialogs.failures(), QStringList());
        // The flag starts as false, so this also proves that the step which sets it has run.
        QVERIFY(stillOpen);
        QCOMPARE(seen[u"title"_qs], u"Nova análise"_qs);
        QCOMPARE(seen[u"profile"_qs], u"Seleccione um pedido para carregar os dados do cliente."_qs);
        QCOMPARE(seen[u"terms"_qs], u"Seleccione um processo para ver as condições."_qs);
        QCOMPARE(seen[u"process"_qs], u"Seleccione uma opção."_qs);
        QCOMPARE(seen[u"opinion"_qs], u"Seleccione uma opção."_qs);
        QCOMPARE(seen[u"opinionShown"_qs], u"Seleccione o parecer"_qs);
        QCOMPARE(seen[u"history"_qs], u"Preencha este campo."_qs);
        // Income is filled from the client's record, so its error says that the data has not
        // loaded instead of asking the user to type it.
        QCOMPARE(seen[u"income"_qs], u"Dados do cliente ainda não carregados."_qs);
        // Notes are optional on this route, so the refused save puts no error beside them.
        QCOMPARE(seen[u"notes"_qs], QString());
        // The guarantee editor brings its own heading; the form adds none.
        QCOMPARE(seen[u"guaranteeHeadings"_qs], u"1"_qs);
        // Cancelled: nothing written, no outcome shown, nothing reloaded.
        QCOMPARE(repository.writes().size(), 0);
        QCOMPARE(dialogs.shown(), QStringList{u"stageForm"_qs});
        QCOMPARE(repository.reads(), QStringList());
    }

    // The contract view has no write of its own; a case without a record id
    // is refused before anything could be addressed with it.
    void contractViewIsNeverSaved_data()
    {
        // Both rows use a route that has no write. The second still reports the identifier, which
        // shows that the id is checked before the route.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::newRow("a loan") << u"5b1f7c1e-8a51-4b0e-9d2b-0a6f4f1b2c3d"_qs
                                << u"Esta etapa ainda não possui persistência remota disponível."_qs;
        QTest::newRow("a row without an id") << QString()
                                             << u"O processo seleccionado não possui um identificador válido. "
                                                "Actualize a lista e seleccione-o novamente."_qs;
    }
    void contractViewIsNeverSaved()
    {
        QFETCH(QString, id);
        QFETCH(QString, message);
        ScriptedRepository repository;
        CreditStagesController controller(repository, u"credit-status"_qs);
        ScriptedDialogService dialogs;
        QWidget screen;
        CreditCase loan;
        loan.id = id;
        loan.code = u"EMP-2026-000031"_qs;
        loan.clientName = u"Celeste Mondlane"_qs;
        QString title;
        QString shown;
        QStringList pickers;
        // The loan fills both pickers, so the form's own checks pass and the click on save goes
        // through. The refusal comes afterwards, in the result dialog queued next.
        dialogs.expect(u"stageForm"_qs,
            {[&](QDialog &dialog) {
                 pickers << dialog.findChild<QLineEdit *>(u"clientInput"_qs)->text()
                         << dialog.findChild<QLineEdit *>(u"contractInput"_qs)->text();
             },
             dialog_steps::click(u"stageFormSave"_qs)});
        dialogs.expect(u"resultDialog"_qs, {[&](QDialog &dialog) {
                           title = labelText(dialog, u"resultTitleLabel"_qs);
                           shown = labelText(dialog, u"resultMessageLabel"_qs);
                           dialog.done(QDialog::Accepted);
                       }});
        const Outcome<void> done =
            await(openStageForm(StageFormHost{&screen, &controller, &dialogs, &repository, look()}, loan));
        QVERIFY(done.ok());
        QCOMPARE(dialogs.failures(), QStringList());
        // The inner parentheses are needed because the preprocessor would split the macro's
        // arguments at the comma inside the braces.
        QCOMPARE(pickers, (QStringList{u"Celeste Mondlane"_qs, u"EMP-2026-000031"_qs}));
        QCOMPARE(title, u"Não foi possível guardar"_qs);
        QCOMPARE(shown, message);
        // Refused before any write or reload.
        QCOMPARE(repository.writes().size(), 0);
        QCOMPARE(repository.reads(), QStringList());
    }

    // Goes from top-up to term and back in one open form, which shows both the swap of fields and
    // what happens to text typed into a field that gets hidden.
    void restructuringTypeSwapsItsFields()
    {
        ScriptedRepository repository;
        CreditStagesController controller(repository, u"credit-restructuring"_qs);
        ScriptedDialogService dialogs;
        QWidget screen;
        QStringList afterTopUp;
        QStringList afterTerm;
        QStringList afterBack;
        const auto shown = [](QDialog &dialog) {
            QStringList visible;
            // Results follow the order of this list and not the layout. The term drop-down is not
            // listed, so its absence from the expected values says nothing about whether it shows.
            for (const char *key : {"capital", "extraCapital", "account", "graceDays", "frequency", "justification"}) {
                QWidget *input = dialog.findChild<QWidget *>(QLatin1String(key) + u"Input"_qs);
                // isVisibleTo asks whether the input would show if the dialog did, so the answer
                // does not depend on the dialog being on screen.
                if (input && input->isVisibleTo(&dialog))
                    visible << QLatin1String(key);
            }
            return visible;
        };
        QString help;
        QString graceLabel;
        dialogs.expect(u"stageForm"_qs,
            {dialog_steps::choose(u"reasonInput"_qs, u"topup"_qs),
             dialog_steps::type(u"extraCapitalInput"_qs, u"5000"_qs),
             dialog_steps::type(u"graceDaysInput"_qs, u"10"_qs),
             [&](QDialog &dialog) {
                 // The typed amount is appended after the visible keys, so one comparison covers
                 // the fields and the text: "5000" has become "5.000,00".
                 afterTopUp = shown(dialog);
                 afterTopUp << dialog.findChild<QLineEdit *>(u"extraCapitalInput"_qs)->text();
                 graceLabel = dialog.findChild<QLabel *>(u"graceDaysLabel"_qs)->text();
             },
             dialog_steps::choose(u"reasonInput"_qs, u"term"_qs),
             [&](QDialog &dialog) {
                 afterTerm = shown(dialog);
                 help = labelText(dialog, u"reasonHelp"_qs);
             },
             dialog_steps::choose(u"reasonInput"_qs, u"topup"_qs),
             [&](QDialog &dialog) {
                 afterBack = shown(dialog);
                 afterBack << dialog.findChild<QLineEdit *>(u"extraCapitalInput"_qs)->text()
                           << dialog.findChild<QLineEdit *>(u"graceDaysInput"_qs)->text();
             },
             dialog_steps::click(u"stageFormCancel"_qs)});
        const Outcome<void> done =
            await(openStageForm(StageFormHost{&screen, &controller, &dialogs, &repository, look()}, std::nullopt));
        QVERIFY(done.ok());
        QCOMPARE(dialogs.failures(), QStringList());
        // Typed money keeps its display form.
        QCOMPARE(afterTopUp, (QStringList{u"capital"_qs, u"extraCapital"_qs, u"account"_qs, u"graceDays"_qs,
                                          u"justification"_qs, u"5.000,00"_qs}));
        QCOMPARE(graceLabel, u"Dias até à primeira prestação (opcional)"_qs);
        // The reverse of top-up: the frequency appears, while the extra capital, its account and
        // the grace days go.
        QCOMPARE(afterTerm, (QStringList{u"capital"_qs, u"frequency"_qs, u"justification"_qs}));
        QVERIFY(!help.isEmpty());
        // The two empty strings at the end are the extra capital and the grace days. Hiding a
        // field empties it, so the 5000 and the 10 do not come back with the type.
        QCOMPARE(afterBack, (QStringList{u"capital"_qs, u"extraCapital"_qs, u"account"_qs, u"graceDays"_qs,
                                         u"justification"_qs, QString(), QString()}));
        QCOMPARE(repository.writes().size(), 0);
    }
};

// The dialogs are real widgets, so this test needs a QApplication and a platform plugin that can
// run where the tests do.
QTEST_MAIN(StageFormDialogTest)
#include "stage_form_dialog_test.moc"
