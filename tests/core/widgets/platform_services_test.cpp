/*
 * Drives the Qt file, address and lifecycle services and the premium dialog as their callers
 * would. The file tests register steps under a dialog name first, then await the service call; the
 * steps run on the dialog while it is up and copy what they see into locals that are checked after
 * the await. The other tests call the object directly and watch its signals or its returned value.
 */
#include "core/widgets/premium_dialog.h"
#include "core/widgets/qt_file_service.h"
#include "core/widgets/qt_lifecycle_source.h"
#include "core/widgets/qt_url_launcher.h"

#include "support/await.h"
#include "support/scripted_dialog_service.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using testing_support::ScriptedDialogService;

class PlatformServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void saveLocationComesFromTheAwaitedDialog()
    {
        QTemporaryDir folder;
        QWidget window;
        ScriptedDialogService dialogs;
        QString suggested;
        const QString chosen = folder.filePath(QStringLiteral("carteira.csv"));
        // The name must match the one the service asks for, and the script must be registered
        // before the call that opens the dialog.
        dialogs.expect(QStringLiteral("saveFileDialog"), {[&](QDialog &dialog) {
                           auto &files = static_cast<QFileDialog &>(dialog);
                           suggested = files.selectedFiles().value(0);
                           QCOMPARE(files.acceptMode(), QFileDialog::AcceptSave);
                           files.setDirectory(folder.path());
                           files.selectFile(chosen);
                           // QFileDialog declares accept() protected, while QDialog has it public.
                           // Calling through the base reaches it, and virtual dispatch still runs
                           // the file dialog's own version.
                           static_cast<QDialog &>(files).accept();
                       }});
        QtFileService files(dialogs, &window);
        const auto outcome = testing_support::await(files.chooseSaveLocation(QStringLiteral("carteira.csv")));
        QVERIFY(outcome.ok());
        QVERIFY(suggested.endsWith(QStringLiteral("carteira.csv")));
        QCOMPARE(outcome.value->value_or(QString()), chosen);
    }

    void aCancelledDialogGivesNoPath()
    {
        QWidget window;
        ScriptedDialogService dialogs;
        QStringList filters;
        QString title;
        dialogs.expect(QStringLiteral("openFileDialog"), {[&](QDialog &dialog) {
                           filters = static_cast<QFileDialog &>(dialog).nameFilters();
                           title = dialog.windowTitle();
                           dialog.reject();
                       }});
        QtFileService files(dialogs, &window);
        const auto outcome = testing_support::await(
            files.chooseFileToOpen(QStringLiteral("Importar clientes"), {QStringLiteral("CSV (*.csv)")}));
        QVERIFY(outcome.ok());
        // Cancelling is a success with an empty inner optional: ok() tells whether the call
        // worked, the inner value whether a path was picked.
        QVERIFY(!outcome.value->has_value());
        QCOMPARE(filters, QStringList{QStringLiteral("CSV (*.csv)")});
        QCOMPARE(title, QStringLiteral("Importar clientes"));
    }

    void anInvalidAddressIsNotHandedOn()
    {
        QtUrlLauncher launcher;
        const auto outcome = testing_support::await(launcher.open(QUrl()));
        QVERIFY(outcome.ok());
        // A default-built QUrl is invalid. The refusal arrives as the value false, not as a failed
        // outcome.
        QCOMPARE(*outcome.value, false);
    }

    void lifecycleFollowsTheApplicationState()
    {
        QtLifecycleSource source;
        QSignalSpy changes(&source, &LifecycleSource::stateChanged);
        // Emitting the application's own signal drives the source without depending on the window
        // system to hide or activate anything.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
        QCOMPARE(source.state(), LifecycleSource::State::Hidden);
        QVERIFY(!source.isForeground());
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(source.isForeground());
        QCOMPARE(changes.count(), 2);
    }

    void premiumDialogClosesOnlyByItsButtons()
    {
        QWidget window;
        window.resize(1000, 800);
        auto *body = new QLabel(QStringLiteral("Detalhes"));
        PremiumDialog withActions(QStringLiteral("Cliente"), body, {new QPushButton(QStringLiteral("Editar"))}, {},
                                  QStringLiteral("CL-0001"), 760, &window);
        QSignalSpy finished(&withActions, &QDialog::finished);
        withActions.open();
        // A plain QDialog rejects itself on Escape, so a count of 0 shows that this dialog holds
        // the key back.
        QTest::keyClick(&withActions, Qt::Key_Escape);
        QCOMPARE(finished.count(), 0);
        // The limit is the 760 given to the constructor plus 10 on either side, 780 in total.
        QVERIFY(withActions.width() <= 760 + 2 * 10);
        QCOMPARE(withActions.findChild<QLabel *>(QStringLiteral("premiumSubtitleLabel"))->text(),
                 QStringLiteral("CL-0001"));
        auto *close = withActions.findChild<QToolButton *>(QStringLiteral("premiumCloseButton"));
        QCOMPARE(close->toolTip(), QStringLiteral("Fechar janela"));
        close->click();
        QCOMPARE(finished.count(), 1);
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(PlatformServicesTest)
#include "platform_services_test.moc"
