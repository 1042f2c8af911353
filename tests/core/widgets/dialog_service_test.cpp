#include "core/widgets/dialog_service.h"
#include "core/widgets/qt_dialog_service.h"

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
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

// What a product coroutine does: open, await, read the dialog it owns.
QCoro::Task<QString> askName(DialogService &dialogs, QWidget *parent)
{
    OwnedDialog<QDialog> dialog(makeNameDialog(parent));
    const int result = co_await dialogs.run(dialog.get());
    if (result != QDialog::Accepted || !dialog)
        co_return QStringLiteral("<cancelled>");
    co_return dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->text();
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
        QTimer::singleShot(0, dialog, [dialog] { dialog->done(7); });
        const auto outcome = testing_support::await(std::move(task));
        QVERIFY(outcome.ok());
        QCOMPARE(*outcome.value, 7);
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
        QCOMPARE(*outcome.value, int(QDialog::Rejected));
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
        OwnedDialog<QDialog> orphan(makeNameDialog(parent));
        delete parent;
        QVERIFY(!orphan);
    }

    void scriptedServiceFillsAndFinishesTheDialog()
    {
        QWidget window;
        ScriptedDialogService dialogs;
        dialogs.expect(QStringLiteral("nameDialog"),
                       {steps::type(QStringLiteral("nameEdit"), QStringLiteral("Ana")),
                        steps::click(QStringLiteral("okButton"))});
        const auto outcome = testing_support::await(askName(dialogs, &window));
        QVERIFY(outcome.ok());
        QCOMPARE(*outcome.value, QStringLiteral("Ana"));
        QCOMPARE(dialogs.shown(), QStringList{QStringLiteral("nameDialog")});
        QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));
        QCOMPARE(dialogs.pending(), 0);
    }

    void scriptedServiceRejectsWhatTheScriptDidNotExpect_data()
    {
        QTest::addColumn<QString>("expected");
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
        QCOMPARE(*outcome.value, QStringLiteral("<cancelled>"));
        QCOMPARE(dialogs.failures().size(), 1);
    }
};

QTEST_MAIN(DialogServiceTest)
#include "dialog_service_test.moc"
