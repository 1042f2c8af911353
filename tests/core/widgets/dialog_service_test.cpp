/*
 * Tests showing modal dialogs from coroutines, with the real service and with the scripted one
 * that stands in for a user. With the real service a test starts run, which returns a task while
 * the dialog is up, queues or makes the answer, and then awaits the task. The backdrop tests
 * follow the dimming layer over the host window from its fade-in to its removal. The last tests
 * cover ownership of the dialog and how the scripted service reports a mismatch.
 */
#include "core/widgets/dialog_service.h"
#include "core/widgets/modal_backdrop.h"
#include "core/widgets/modal_presentation.h"
#include "core/widgets/qt_dialog_service.h"
#include "core/widgets/result_dialog.h"

#include "support/await.h"
#include "support/scripted_dialog_service.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using testing_support::ScriptedDialogService;
namespace steps = testing_support::dialog_steps;

namespace {

// A dialog with one field and one button, as product dialogs have.
QDialog *makeNameDialog(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("nameDialog"));
    auto *edit = new QLineEdit(dialog);
    edit->setObjectName(QStringLiteral("nameEdit"));
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("okButton"));
    // Clicking the button ends the dialog with Accepted, the one result askName takes as an
    // answer.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

// What a product coroutine does: open, await, read the dialog it owns.
QCoro::Task<QString> askName(DialogService &dialogs, QWidget *parent)
{
    // Held in the coroutine frame, so the dialog outlives the co_await and is deleted when the
    // coroutine ends by either return.
    OwnedDialog<QDialog> dialog(makeNameDialog(parent));
    const int result = co_await dialogs.run(dialog.get());
    // The handle turns null if the parent destroyed the dialog during the wait. It has to be
    // tested before the edit is read below.
    if (result != QDialog::Accepted || !dialog)
        co_return QStringLiteral("<cancelled>");
    co_return dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->text();
}

// A window with a button over all of it, as a screen under a dialog has.
struct Screen
{
    QWidget window;
    QPushButton *button;

    Screen()
    {
        window.resize(640, 480);
        button = new QPushButton(QStringLiteral("Guardar"), &window);
        button->setObjectName(QStringLiteral("screenButton"));
        // There is no layout, so the button keeps this 640 by 480 area when a test later enlarges
        // the window.
        button->setGeometry(window.rect());
        window.show();
    }

    QList<ModalBackdrop *> backdrops() const
    {
        // Direct children are enough, as a backdrop is laid over the window itself. Those inside a
        // nested dialog are not counted.
        return window.findChildren<ModalBackdrop *>(QStringLiteral("modalBackdrop"), Qt::FindDirectChildrenOnly);
    }
};

// Opacities and scales are floating-point results of an animation, so they are compared with a
// small absolute tolerance.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

} // namespace

class DialogServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void runReturnsToItsCallerWhileTheDialogIsOpen()
    {
        QWidget window;
        window.show();
        QtDialogService dialogs;
        QDialog *dialog = makeNameDialog(&window);
        QCoro::Task<int> task = dialogs.run(dialog);
        // No nested loop: control is back here with the dialog up and unanswered.
        QVERIFY(dialog->isVisible());
        QVERIFY(!task.isReady());
        QVERIFY(dialog->isModal());
        // Queued now, but it fires once await runs the event loop. With the dialog as context
        // object, the timer is dropped if the dialog goes first. The value 7 is neither Accepted
        // nor Rejected, which shows that the result code is passed through unchanged.
        QTimer::singleShot(0, dialog, [dialog] { dialog->done(7); });
        const auto outcome = testing_support::await(std::move(task));
        QVERIFY(outcome.ok());
        QCOMPARE(*outcome.value, 7);
        // The service leaves the dialog with its caller, so the test deletes it after the result
        // is in.
        delete dialog;
    }

    void aDialogDestroyedWhileAwaitedCountsAsRejected()
    {
        auto *window = new QWidget;
        window->show();
        QtDialogService dialogs;
        QDialog *dialog = makeNameDialog(window);
        QCoro::Task<int> task = dialogs.run(dialog);
        // The screen goes, taking its dialog: the awaiting coroutine still resumes.
        QTimer::singleShot(0, window, [window] { delete window; });
        const auto outcome = testing_support::await(std::move(task));
        QVERIFY(outcome.ok());
        // No done call was made here, so the result stands for the lost dialog. The caller can
        // treat it like a cancel.
        QCOMPARE(*outcome.value, int(QDialog::Rejected));
    }

    void aBackdropDimsTheWindowWhileTheDialogIsOpen()
    {
        Screen screen;
        QtDialogService dialogs(std::chrono::milliseconds(60));
        QDialog *dialog = makeNameDialog(&screen.window);
        QCoro::Task<int> task = dialogs.run(dialog);
        QCOMPARE(screen.backdrops().size(), 1);
        ModalBackdrop *backdrop = screen.backdrops().first();
        QCOMPARE(backdrop->geometry(), screen.window.rect());
        // Nothing beneath takes a click while it is up.
        QCOMPARE(screen.window.childAt(QPoint(320, 240)), backdrop);
        QVERIFY(!backdrop->testAttribute(Qt::WA_TransparentForMouseEvents));
        // It fades in with the dialog, to the theme's barrier of a light theme.
        QVERIFY(backdrop->opacity() < 0.28);
        QVERIFY(dialog->windowOpacity() < 1);
        QTRY_VERIFY(near(backdrop->opacity(), 0.28));
        QTRY_VERIFY(near(dialog->windowOpacity(), 1));
        // It follows the window's size.
        screen.window.resize(800, 600);
        QCOMPARE(backdrop->geometry(), screen.window.rect());

        // The backdrop fades out and then deletes itself, after the task has already finished. The
        // guarded pointer lets the test see both stages: first still there and leaving, then null.
        const QPointer<ModalBackdrop> watched = backdrop;
        dialog->done(QDialog::Accepted);
        const auto outcome = testing_support::await(std::move(task));
        QVERIFY(outcome.ok());
        QVERIFY(watched && watched->isLeaving());
        QTRY_VERIFY(watched.isNull());
        // The point lies within the button's 640 by 480 area, so clicks reach the screen again
        // once the backdrop is gone.
        QCOMPARE(screen.window.childAt(QPoint(320, 240)), screen.button);
        delete dialog;
    }

    void feedbackDialogsHaveTheDarkerBarrierAndGrowIn()
    {
        Screen screen;
        QtDialogService dialogs(std::chrono::milliseconds(60));
        auto *dialog = new ResultDialog(FeedbackKind::Success, QStringLiteral("Pagamento"),
                                        QStringLiteral("Pagamento registado."), &screen.window,
                                        {std::chrono::milliseconds(80), std::chrono::milliseconds(40)});
        QCoro::Task<int> task = dialogs.run(dialog);
        // value(0) gives null for an empty list where first() would assert, so a missing backdrop
        // fails the check below.
        ModalBackdrop *backdrop = screen.backdrops().value(0);
        QVERIFY(backdrop);
        QVERIFY(near(backdrop->fullOpacity(), 0.48));
        // The panel starts unseen and small, and settles at its size; the
        // window itself is not faded.
        QVERIFY(dialog->panelFrame().opacity < 0.5);
        QTRY_VERIFY(near(dialog->panelFrame().opacity, 1) && near(dialog->panelFrame().scale, 1));
        QVERIFY(near(dialog->windowOpacity(), 1));
        QTRY_VERIFY(near(backdrop->opacity(), 0.48));

        const QPointer<ModalBackdrop> watched = backdrop;
        // Closes by way of the dialog's own closing motion rather than done. The task must still
        // complete and the backdrop must still go.
        dialog->closeWithMotion();
        const auto outcome = testing_support::await(std::move(task));
        QVERIFY(outcome.ok());
        QTRY_VERIFY(watched.isNull());
        delete dialog;
    }

    void aDialogDestroyedWhileOpenTakesItsBackdropAlong()
    {
        Screen screen;
        QtDialogService dialogs(std::chrono::milliseconds(0));
        QDialog *dialog = makeNameDialog(&screen.window);
        QCoro::Task<int> task = dialogs.run(dialog);
        // Without a transition the barrier is there at once.
        QVERIFY(near(screen.backdrops().value(0)->opacity(), 0.28));
        // The dialog is deleted without being finished, so the backdrop has to react to its
        // destruction and not just to a result.
        QTimer::singleShot(0, dialog, [dialog] { delete dialog; });
        const auto outcome = testing_support::await(std::move(task));
        QVERIFY(outcome.ok());
        QTRY_VERIFY(screen.backdrops().isEmpty());
    }

    void aDialogOverADialogDimsTheApplicationWindow()
    {
        Screen screen;
        QtDialogService dialogs(std::chrono::milliseconds(0));
        QDialog *form = makeNameDialog(&screen.window);
        // present shows the dialog without giving a task to wait for, so two can be open at once
        // in plain sequential code.
        dialogs.present(form);
        QDialog *picker = makeNameDialog(form);
        // Set before present, so the value is in place when the backdrop is made. It differs from
        // the usual 0.28, which tells the two backdrops apart below.
        ModalPresentation::setBarrierOpacity(picker, 0.3);
        dialogs.present(picker);
        // The picker's parent is the form, yet the host is the window beneath both. Dimming the
        // form would leave the rest of the screen as it was.
        QCOMPARE(ModalPresentation::hostWindow(picker), &screen.window);
        const QList<ModalBackdrop *> backdrops = screen.backdrops();
        QCOMPARE(backdrops.size(), 2);
        // findChildren returns children in stacking order here, so index 1 is the backdrop added
        // for the picker.
        QVERIFY(near(backdrops.at(1)->fullOpacity(), 0.3));
        QVERIFY(form->findChildren<ModalBackdrop *>().isEmpty());
        // The later one lies on top.
        QCOMPARE(screen.window.childAt(QPoint(10, 10)), backdrops.at(1));
        picker->done(QDialog::Rejected);
        QTRY_COMPARE(screen.backdrops().size(), 1);
        form->done(QDialog::Rejected);
        QTRY_VERIFY(screen.backdrops().isEmpty());
        // The picker is a child of the form and is deleted with it.
        delete form;
    }

    void aDialogWithoutAWindowHasNoBackdrop()
    {
        QtDialogService dialogs(std::chrono::milliseconds(0));
        QDialog *dialog = makeNameDialog(nullptr);
        dialogs.present(dialog);
        QCOMPARE(ModalPresentation::hostWindow(dialog), nullptr);
        QVERIFY(dialog->isVisible());
        dialog->done(QDialog::Accepted);
        delete dialog;
    }

    void ownedDialogIsDeletedWhenTheCoroutineEnds()
    {
        QWidget window;
        QPointer<QDialog> seen;
        {
            OwnedDialog<QDialog> dialog(makeNameDialog(&window));
            seen = dialog.get();
            QVERIFY(seen);
        }
        QVERIFY(seen.isNull());
        // A dialog its parent already took down is not deleted twice.
        auto *parent = new QWidget;
        // The handle outlives the dialog here. It must notice the deletion, because its own
        // destructor runs at the end of this test.
        OwnedDialog<QDialog> orphan(makeNameDialog(parent));
        delete parent;
        QVERIFY(!orphan);
    }

    void scriptedServiceFillsAndFinishesTheDialog()
    {
        QWidget window;
        ScriptedDialogService dialogs;
        // The script is registered before askName starts. The steps run in order: the text has to
        // be typed before the click closes the dialog.
        dialogs.expect(QStringLiteral("nameDialog"),
                       {steps::type(QStringLiteral("nameEdit"), QStringLiteral("Ana")),
                        steps::click(QStringLiteral("okButton"))});
        const auto outcome = testing_support::await(askName(dialogs, &window));
        QVERIFY(outcome.ok());
        QCOMPARE(*outcome.value, QStringLiteral("Ana"));
        QCOMPARE(dialogs.shown(), QStringList{QStringLiteral("nameDialog")});
        QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
        // Zero pending shows that the expectation was used up, not merely that nothing failed.
        QCOMPARE(dialogs.pending(), 0);
    }

    void scriptedServiceRejectsWhatTheScriptDidNotExpect_data()
    {
        QTest::addColumn<QString>("expected");
        // The first row names a dialog that never opens. The second names the right one, but its
        // single step types text and clicks nothing, so the dialog would stay open.
        QTest::newRow("another dialog") << QStringLiteral("otherDialog");
        QTest::newRow("steps leave it open") << QStringLiteral("nameDialog");
    }

    void scriptedServiceRejectsWhatTheScriptDidNotExpect()
    {
        QFETCH(QString, expected);
        QWidget window;
        ScriptedDialogService dialogs;
        dialogs.expect(expected, {steps::type(QStringLiteral("nameEdit"), QStringLiteral("x"))});
        const auto outcome = testing_support::await(askName(dialogs, &window));
        QVERIFY(outcome.ok());
        // Both mismatches end the dialog as rejected, so the coroutine finishes and the test
        // cannot hang. The cause is found in failures.
        QCOMPARE(*outcome.value, QStringLiteral("<cancelled>"));
        QCOMPARE(dialogs.failures().size(), 1);
    }
};

QTEST_MAIN(DialogServiceTest)
#include "dialog_service_test.moc"
