/*
 * These tests check how an operation reports to the user: the kind of a message, the progress
 * dialog while an action runs, the result dialog after it, and the confirm and alert dialogs.
 * Actions are QCoro coroutines that wait a few milliseconds and then succeed or throw. A scripted
 * dialog service plays the user: steps are registered for a dialog name first, and run when a
 * dialog of that name opens during the awaited call. The steps copy what the dialog shows into
 * local variables, which are compared after the call has ended.
 */
#include "core/domain/errors.h"
#include "core/files/export_file.h"
#include "core/widgets/apple_alert.h"
#include "core/widgets/feedback_icon.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/progress_dialog.h"
#include "core/widgets/result_dialog.h"

#include "support/await.h"
#include "support/scripted_dialog_service.h"
#include "support/scripted_file_service.h"

#include <QApplication>
#include <QCoroTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using testing_support::ScriptedDialogService;
namespace steps = testing_support::dialog_steps;

// The message table has optional columns, and test data can only hold types known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(std::optional<FeedbackKind>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

QCoro::Task<> pause(std::chrono::milliseconds duration)
{
    // The timer is a local of the coroutine, so it lives in the coroutine's frame and survives the
    // suspension until it fires.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

QCoro::Task<> succeedLater()
{
    // The wait makes the action really asynchronous: the caller gets control back while the action
    // is still running, so the progress dialog has something to cover.
    co_await pause(std::chrono::milliseconds(20));
}

// The message is taken by value because the coroutine reads it after suspending, when a reference
// to the caller's string could already be dangling.
QCoro::Task<> failLater(QString message)
{
    co_await pause(std::chrono::milliseconds(20));
    throw ApiFailure(message, 409);
}

// An export of a small report through `files`.
QCoro::Task<> exportReport(testing_support::ScriptedFileService *files)
{
    // The bytes and the name are named locals, so they stay alive in this coroutine's frame until
    // the awaited export ends. The file service is only pointed to and must outlive the task.
    const QByteArray bytes("bytes");
    const QString name = QStringLiteral("relatorio.csv");
    co_await exportFile(*files, bytes, name);
}

QCoro::Task<> failWithText(QString text)
{
    co_await pause(std::chrono::milliseconds(5));
    // A plain standard exception, unlike the ApiFailure above, exercises the general error path.
    // The text travels as UTF-8.
    throw std::runtime_error(text.toStdString());
}

// The progress dialogs that are still on screen.
int visibleProgressDialogs()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // topLevelWidgets() also returns hidden windows, so visibility is checked too. A dialog
        // with a parent is still a top-level window and is found here.
        if (qobject_cast<ProgressDialog *>(widget) && widget->isVisible())
            ++count;
    }
    return count;
}

// Records what a result dialog said, then closes it.
ScriptedDialogService::Step readResult(QString *title, QString *message, QColor *color)
{
    // The step keeps only the three pointers and runs later, when the dialog opens, so the
    // caller's variables must still exist then. The widgets are found by object name; renaming one
    // in the dialog breaks every test that uses this step.
    return [title, message, color](QDialog &dialog) {
        *title = dialog.findChild<QLabel *>(QStringLiteral("resultTitleLabel"))->text();
        *message = dialog.findChild<QLabel *>(QStringLiteral("resultMessageLabel"))->text();
        *color = dialog.findChild<FeedbackIcon *>(QStringLiteral("resultIcon"))->color();
        // The click comes last because it starts closing the dialog, and everything has to be read
        // before that.
        dialog.findChild<QPushButton *>(QStringLiteral("resultCloseButton"))->click();
    };
}

} // namespace

class OperationFeedbackTest : public QObject
{
    Q_OBJECT

private slots:
    void kindOfAMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<FeedbackKind>>("kind");
        QTest::addColumn<std::optional<bool>>("success");
        QTest::addColumn<FeedbackKind>("shown");
        // The empty optionals are named because a row value must have exactly its column's type; a
        // bare std::nullopt would not match.
        const std::optional<FeedbackKind> none;
        const std::optional<bool> unsaid;
        QTest::newRow("names an error") << QStringLiteral("Ocorreu um erro.") << none << unsaid << FeedbackKind::Error;
        // The kind is decided in order: an explicit kind first, then the success flag, then the
        // words of the message. Here the flag wins over "erro"; in the next row the kind wins over
        // both.
        QTest::newRow("success overrides the words")
            << QStringLiteral("Ocorreu um erro.") << none << std::optional<bool>(true) << FeedbackKind::Success;
        QTest::newRow("kind overrides everything")
            << QStringLiteral("Ocorreu um erro.") << std::optional(FeedbackKind::Info) << std::optional<bool>(false)
            << FeedbackKind::Info;
        // The sentence holds no error word, so it is the false flag alone that makes this an
        // error.
        QTest::newRow("success false") << QStringLiteral("Guardado.") << none << std::optional<bool>(false)
                                       << FeedbackKind::Error;
        // Words can make a message an error, but "com sucesso" doesn't make it a success: without
        // the flag it stays information.
        QTest::newRow("neutral success text is info") << QStringLiteral("Cliente guardado com sucesso.") << none
                                                      << unsaid << FeedbackKind::Info;
        // The capitals show that the search ignores case, for the accented letter as well.
        QTest::newRow("não") << QStringLiteral("NÃO foi possível.") << none << unsaid << FeedbackKind::Error;
        QTest::newRow("inválido") << QStringLiteral("Valor inválido") << none << unsaid << FeedbackKind::Error;
        QTest::newRow("falha") << QStringLiteral("Falha de rede") << none << unsaid << FeedbackKind::Error;
        QTest::newRow("impossível") << QStringLiteral("É impossível") << none << unsaid << FeedbackKind::Error;
        QTest::newRow("starts with stateerror") << QStringLiteral("StateError: x") << none << unsaid
                                                << FeedbackKind::Error;
        QTest::newRow("starts with exception") << QStringLiteral("Exception: x") << none << unsaid
                                               << FeedbackKind::Error;
        // "exception" counts only at the start of the message, unlike words such as "erro", which
        // count further inside it.
        QTest::newRow("exception later is neutral") << QStringLiteral("Sem exception aqui") << none << unsaid
                                                    << FeedbackKind::Info;
    }

    void kindOfAMessage()
    {
        QFETCH(QString, message);
        QFETCH(std::optional<FeedbackKind>, kind);
        QFETCH(std::optional<bool>, success);
        QFETCH(FeedbackKind, shown);
        QCOMPARE(feedbackKindFor(message, kind, success), shown);
    }

    void feedbackDialogShowsTheKindTitleAndMessage()
    {
        QWidget screen;
        ScriptedDialogService dialogs;
        QString title, message;
        QColor color;
        // The step has to be registered before the call below, because the dialog opens and is
        // answered while that call is being awaited.
        dialogs.expect(QStringLiteral("resultDialog"), {readResult(&title, &message, &color)});
        const auto outcome = testing_support::await(
            showFeedbackDialog(dialogs, &screen, QStringLiteral("Ocorreu um erro."), std::nullopt, true));
        QVERIFY(outcome.ok());
        // No title text was passed, so the default one appears. It doesn't follow the kind: the
        // colour below is that of a success.
        QCOMPARE(title, QStringLiteral("Informação"));
        QCOMPARE(message, QStringLiteral("Ocorreu um erro."));
        QCOMPARE(color, feedbackColor(FeedbackKind::Success));
        QVERIFY(dialogs.failures().isEmpty());
    }

    void feedbackDialogForAGoneScreenShowsNothing()
    {
        ScriptedDialogService dialogs;
        // A null QPointer stands for a screen that was destroyed before the message was ready. The
        // call must then end normally, not fail.
        QPointer<QWidget> gone;
        const auto outcome = testing_support::await(showFeedbackDialog(dialogs, gone, QStringLiteral("Feito.")));
        QVERIFY(outcome.ok());
        QVERIFY(dialogs.shown().isEmpty());
    }

    void successIsReportedAfterTheProgressDialogCloses()
    {
        QWidget screen;
        screen.show();
        ScriptedDialogService dialogs;
        QString title, message;
        QColor color;
        // The -1 separates "the step never ran" from a real count of 0, which is the expected
        // value.
        int progressOnScreenAtResult = -1;
        dialogs.expect(QStringLiteral("resultDialog"),
                       {[&](QDialog &dialog) {
                           // The count is taken while the result dialog is open, which proves that
                           // the progress dialog left the screen first and not merely by the end.
                           progressOnScreenAtResult = visibleProgressDialogs();
                           // readResult builds a step and the second pair of brackets runs it at
                           // once on this dialog, which also closes it.
                           readResult(&title, &message, &color)(dialog);
                       }});
        const auto outcome = testing_support::await(runWithFeedback(
            dialogs, &screen, [] { return succeedLater(); }, QStringLiteral("Pagamento registado."),
            QStringLiteral("Pagamento")));
        QVERIFY(outcome.ok());
        QCOMPARE(*outcome.value, true);
        // This compares the order of opening as well as the names, and shows that no other dialog
        // was asked for.
        QCOMPARE(dialogs.shown(), (QStringList{QStringLiteral("progressDialog"), QStringLiteral("resultDialog")}));
        QCOMPARE(progressOnScreenAtResult, 0);
        QCOMPARE(title, QStringLiteral("Pagamento"));
        QCOMPARE(message, QStringLiteral("Pagamento registado."));
        QCOMPARE(color, feedbackColor(FeedbackKind::Success));
    }

    void failureIsReportedInTheUsersWords_data()
    {
        QTest::addColumn<bool>("apiFailure");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Spaces around the server's sentence are removed before it is shown.
        QTest::newRow("server sentence") << true << QStringLiteral("  Registo alterado.  ")
                                         << QStringLiteral("Registo alterado.");
        // A technical type name in front of the sentence is cut off, so the user sees only the
        // text after it.
        QTest::newRow("ApiFailure prefix removed") << true << QStringLiteral("ApiFailure: Sem resposta.")
                                                   << QStringLiteral("Sem resposta.");
        QTest::newRow("general exception") << false << QStringLiteral("Disco cheio.")
                                           << QStringLiteral("Disco cheio.");
    }

    void failureIsReportedInTheUsersWords()
    {
        QFETCH(bool, apiFailure);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QWidget screen;
        ScriptedDialogService dialogs;
        QString title, message;
        QColor color;
        dialogs.expect(QStringLiteral("resultDialog"), {readResult(&title, &message, &color)});
        const auto outcome = testing_support::await(runWithFeedback(
            dialogs, &screen,
            [apiFailure, text] { return apiFailure ? failLater(text) : failWithText(text); },
            QStringLiteral("Feito."), QStringLiteral("Título")));
        QVERIFY(outcome.ok()); // the failure is not passed on
        QCOMPARE(*outcome.value, false);
        // The title given for success is replaced by a fixed one, so a failed operation never
        // appears under a heading such as "Pagamento".
        QCOMPARE(title, QStringLiteral("Operação não confirmada"));
        QCOMPARE(message, shown);
        QCOMPARE(color, feedbackColor(FeedbackKind::Error));
        QCOMPARE(visibleProgressDialogs(), 0);
    }

    void aFailedExportIsReportedInStaffWords()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        testing_support::ScriptedFileService files;
        // The temporary folder exists but its subfolder is never created, so the chosen path can't
        // be opened for writing and the export fails.
        files.answerSave(folder.filePath(QStringLiteral("pasta-em-falta/relatorio.csv")));
        QWidget screen;
        ScriptedDialogService dialogs;
        QString title, message;
        QColor color;
        dialogs.expect(QStringLiteral("resultDialog"), {readResult(&title, &message, &color)});
        const auto outcome = testing_support::await(runWithFeedback(
            dialogs, &screen, [&files] { return exportReport(&files); }, QStringLiteral("Exportado."),
            QStringLiteral("Exportar")));
        QVERIFY(outcome.ok());
        QCOMPARE(*outcome.value, false);
        QCOMPARE(title, QStringLiteral("Operação não confirmada"));
        // The export's own sentence, with no English name of the error's kind before it.
        QCOMPARE(message, QStringLiteral("Não foi possível guardar o ficheiro."));
    }

    void aScreenThatGoesAwayLeavesNoProgressDialog_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("action succeeds") << false;
        QTest::newRow("action fails") << true;
    }

    void aScreenThatGoesAwayLeavesNoProgressDialog()
    {
        QFETCH(bool, fails);
        // The progress dialog stands over the window; only the page goes.
        QWidget window;
        window.show();
        auto *page = new QWidget(&window);
        ScriptedDialogService dialogs;
        // The page is passed as the screen, not the window, so it can be deleted without taking
        // its parent window along.
        QCoro::Task<bool> task = runWithFeedback(
            dialogs, page, [fails] { return fails ? failLater(QStringLiteral("x")) : succeedLater(); },
            QStringLiteral("Feito."), QStringLiteral("Título"));
        // No event loop has run yet: the coroutine executes straight away up to its first wait, so
        // the progress dialog is already visible when the call returns.
        QCOMPARE(visibleProgressDialogs(), 1);
        // The page goes while the action is still in its 20 ms wait, the moment when a stored
        // plain pointer to it would become dangling.
        delete page;
        // The task is moved because it can't be copied; waiting for it lets the action run to its
        // end.
        const auto outcome = testing_support::await(std::move(task));
        QVERIFY(outcome.ok());
        // The answer still tells how the action ended, although nobody is left to read a result
        // dialog.
        QCOMPARE(*outcome.value, !fails);
        QCOMPARE(visibleProgressDialogs(), 0);
        // Not being visible isn't enough: a hidden dialog would stay a child of the window for as
        // long as the window lives.
        QVERIFY(window.findChildren<ProgressDialog *>().isEmpty());
        // Only the progress dialog was ever opened. With the page gone, the result is not shown
        // over the remaining window.
        QCOMPARE(dialogs.shown(), QStringList{QStringLiteral("progressDialog")});
    }

    void aGoneScreenDoesNotRunTheAction()
    {
        ScriptedDialogService dialogs;
        bool ran = false;
        QPointer<QWidget> gone;
        const auto outcome = testing_support::await(runWithFeedback(
            dialogs, gone,
            [&ran] {
                // The flag is set before the task is created, so even an action that is started
                // and then abandoned would be noticed.
                ran = true;
                return succeedLater();
            },
            QStringLiteral("Feito."), QStringLiteral("Título")));
        // An action that never ran is reported as false, like one that failed.
        QCOMPARE(*outcome.value, false);
        QVERIFY(!ran);
        QVERIFY(dialogs.shown().isEmpty());
    }

    void progressDialogIgnoresEscapeAndClose()
    {
        QWidget window;
        window.show();
        auto *progress = new ProgressDialog(&window);
        progress->open();
        // Escape, close() and reject() are three separate ways out of a QDialog, and each must be
        // ignored: the user can't dismiss the dialog while the operation is still running. Only
        // closeByHandle(), called by the code that opened it, hides it.
        QTest::keyClick(progress, Qt::Key_Escape);
        QVERIFY(progress->isVisible());
        progress->close();
        QVERIFY(progress->isVisible());
        progress->reject();
        QVERIFY(progress->isVisible());
        progress->closeByHandle();
        QVERIFY(!progress->isVisible());
        delete progress;
    }

    void confirmYieldsTrueOnlyForTheConfirmButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirm") << QStringLiteral("confirmAcceptButton") << true;
        QTest::newRow("cancel") << QStringLiteral("confirmCancelButton") << false;
    }

    void confirmYieldsTrueOnlyForTheConfirmButton()
    {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        QWidget screen;
        ScriptedDialogService dialogs;
        // The script presses the button named by the row, so the same test covers both answers.
        dialogs.expect(QStringLiteral("confirmDialog"), {steps::click(button)});
        const auto outcome = testing_support::await(showAppleConfirm(
            dialogs, &screen, QStringLiteral("Eliminar"), QStringLiteral("Tem a certeza?"), QStringLiteral("Eliminar")));
        QCOMPARE(*outcome.value, answer);
    }

    void destructiveConfirmShowsTheWarningAndARedButton()
    {
        QWidget screen;
        ScriptedDialogService dialogs;
        bool hasIcon = false;
        QString confirmStyle;
        QStringList order;
        dialogs.expect(QStringLiteral("confirmDialog"), {[&](QDialog &dialog) {
                           hasIcon = dialog.findChild<QWidget *>(QStringLiteral("alertIcon")) != nullptr;
                           // A step receives a plain QDialog. The cast relies on the dialog named
                           // confirmDialog being an AppleAlert, which is what offers
                           // actionButtons().
                           for (QPushButton *b : static_cast<AppleAlert &>(dialog).actionButtons())
                               order.append(b->text());
                           // The colour is read from the style sheet text, so the check needs no
                           // rendering but depends on how the sheet spells the colour.
                           confirmStyle = dialog.findChild<QPushButton *>(QStringLiteral("confirmAcceptButton"))
                                              ->styleSheet();
                           // The script answers with the cancel button, so the awaited value below
                           // must be false.
                           dialog.findChild<QPushButton *>(QStringLiteral("confirmCancelButton"))->click();
                       }});
        ConfirmOptions options;
        options.destructive = true;
        const auto outcome = testing_support::await(showAppleConfirm(
            dialogs, &screen, QStringLiteral("Eliminar"), QString(), QStringLiteral("Eliminar cliente"), options));
        QCOMPARE(*outcome.value, false);
        QVERIFY(hasIcon);
        QVERIFY(confirmStyle.contains(QStringLiteral("#ff3b30")));
        QCOMPARE(order, (QStringList{QStringLiteral("Cancelar"), QStringLiteral("Eliminar")}));
    }

    void alertWithThreeActionsStacksTheLastOnTop()
    {
        QWidget window;
        // The second value of each action is what chosen() yields when its button is pressed; 0, 1
        // and 2 tell the three apart.
        QList<AppleAlertAction> actions = {
            {QStringLiteral("Continuar a editar"), 0, false, false, QString()},
            {QStringLiteral("Descartar"), 1, false, true, QString()},
            {QStringLiteral("Guardar e sair"), 2, true, false, QString()},
        };
        AppleAlert alert(QStringLiteral("Alterações não guardadas"), QString(), std::nullopt, std::nullopt, actions,
                         &window);
        alert.show();
        const QList<QPushButton *> buttons = alert.actionButtons();
        QCOMPARE(buttons.size(), 3);
        // The buttons come back from top to bottom, the reverse of the order in which the actions
        // were given.
        QCOMPARE(buttons.first()->text(), QStringLiteral("Guardar e sair"));
        QVERIFY(buttons[0]->mapTo(&alert, QPoint()).y() < buttons[1]->mapTo(&alert, QPoint()).y());
        QVERIFY(buttons[1]->mapTo(&alert, QPoint()).y() < buttons[2]->mapTo(&alert, QPoint()).y());
        buttons[1]->click();
        // The middle button stays in the middle when the order is reversed, and it must still
        // yield its own value, 1, and not that of a neighbour.
        QCOMPARE(alert.chosen()->toInt(), 1);
    }

    void longActionLabelsAreCutNotWidened_data()
    {
        QTest::addColumn<int>("actionCount");
        QTest::newRow("side by side") << 2;
        QTest::newRow("stacked") << 3;
    }

    void longActionLabelsAreCutNotWidened()
    {
        QFETCH(int, actionCount);
        QWidget window;
        window.resize(1024, 768);
        const QString longLabel = QStringLiteral("Eliminar definitivamente o cliente, os seus empréstimos, "
                                                 "os pagamentos e todo o histórico de contactos");
        // Builds an alert with actionCount actions, of which only the last carries the label under
        // test and the object name longAction. For 3 that means two "Cancelar" buttons before it.
        const auto alertWith = [&](const QString &label) {
            QList<AppleAlertAction> actions;
            for (int index = 0; index + 1 < actionCount; ++index)
                actions.append({QStringLiteral("Cancelar"), index, false, false, QString()});
            actions.append({label, actionCount, true, true, QStringLiteral("longAction")});
            return new AppleAlert(QStringLiteral("Eliminar cliente"), QString(), std::nullopt, std::nullopt,
                                  actions, &window);
        };
        // The alerts are children of the window but owned by these pointers. Declared after the
        // window, they are destroyed first and remove themselves from it, so nothing is deleted
        // twice.
        std::unique_ptr<AppleAlert> plain(alertWith(QStringLiteral("Eliminar")));
        std::unique_ptr<AppleAlert> cut(alertWith(longLabel));
        plain->show();
        cut->show();
        // Both alerts have the same actions except for the label, so any difference in size would
        // come from the long text.
        QCOMPARE(cut->size(), plain->size());
        auto *button = cut->findChild<QPushButton *>(QStringLiteral("longAction"));
        QVERIFY(button->text().endsWith(QChar(0x2026)));
        QVERIFY(button->text().size() < longLabel.size());
        // The cut text no longer tells the whole action, so the full label stays available as the
        // tooltip and to screen readers.
        QCOMPARE(button->toolTip(), longLabel);
        QCOMPARE(button->accessibleName(), longLabel);
        QVERIFY(button->width() < cut->width());
        // A label that fits stays whole, without a tooltip.
        auto *shortButton = plain->findChild<QPushButton *>(QStringLiteral("longAction"));
        QCOMPARE(shortButton->text(), QStringLiteral("Eliminar"));
        QVERIFY(shortButton->toolTip().isEmpty());
        // With three actions the buttons are stacked and there are no halves to compare.
        if (actionCount == 2) {
            // The two halves stay equal whatever the labels.
            const QList<QPushButton *> buttons = cut->actionButtons();
            QCOMPARE(buttons.at(0)->width(), buttons.at(1)->width());
        }
    }

    void resultDialogMetricsFollowTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("maxPanelWidth");
        QTest::addColumn<int>("horizontalInset");
        QTest::addColumn<int>("verticalInset");
        QTest::newRow("400 x 600 is narrow and short") << QSize(400, 600) << true << 280 << 20 << 14;
        // 650 is the first height that isn't short: one pixel less, in the next row, switches to
        // the compact form.
        QTest::newRow("430 x 650 is roomy") << QSize(430, 650) << false << 300 << 24 << 28;
        // Width and height act separately. A wide but short window is compact and gets the small
        // vertical inset of 14, yet keeps the panel width of 300 and the side inset of 24.
        QTest::newRow("short only") << QSize(1200, 649) << true << 300 << 24 << 14;
    }

    void resultDialogMetricsFollowTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(bool, compact);
        QFETCH(int, maxPanelWidth);
        QFETCH(int, horizontalInset);
        QFETCH(int, verticalInset);
        const ResultDialogMetrics metrics = resultDialogMetrics(window);
        QCOMPARE(metrics.compact, compact);
        QCOMPARE(metrics.maxPanelWidth, maxPanelWidth);
        QCOMPARE(metrics.horizontalInset, horizontalInset);
        QCOMPARE(metrics.verticalInset, verticalInset);
        // The top padding has no column because it follows from compact alone.
        QCOMPARE(metrics.topPadding, compact ? 18 : 22);
    }

    void resultDialogClosesAfterItsFade()
    {
        QWidget window;
        window.resize(400, 600);
        // The timings are passed in, so the test doesn't wait for the normal durations. The 30 ms
        // still leave a moment in which the dialog has been told to close but hasn't finished.
        ResultDialog dialog(FeedbackKind::Info, QStringLiteral("Informação"), QStringLiteral("Feito."), &window,
                            ResultDialogTimings{std::chrono::milliseconds(0), std::chrono::milliseconds(30)});
        // The spy has to be connected before the click, or it could miss the signal it counts.
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        QVERIFY(dialog.width() <= 280 + 20);
        dialog.findChild<QPushButton *>(QStringLiteral("resultCloseButton"))->click();
        // click() returns without running the event loop, so the fade can't have ended yet. A
        // dialog that closed at once would already show 1 here.
        QCOMPARE(finished.count(), 0); // still fading
        // This check keeps the event loop running and retries until the count is 1 or its time
        // limit passes, so it needs no fixed sleep.
        QTRY_COMPARE(finished.count(), 1);
        // The first argument of the first recorded signal is the dialog's result code.
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(OperationFeedbackTest)
#include "operation_feedback_test.moc"
