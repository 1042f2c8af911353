/*
 * Drives the update card and the manual update check with fixed catalogue entries instead of a
 * network read. checkerWith() wraps the entries in an UpdateChecker for the running build,
 * RecordingLauncher notes the addresses that would be opened, and ScriptedDialogService plays the
 * user in the dialogs. The card checks by itself after show() and reports with checkFinished, so
 * its tests wait for that signal; the manual check is a task that is awaited to its end.
 */
#include "features/updates/presentation/update_card.h"
#include "features/updates/application/update_checker.h"
#include "features/updates/updates_module.h"

#include "core/platform/url_launcher.h"
#include "support/scripted_dialog_service.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace testing_support;

namespace {

// Stands in for the system's browser: it reports success and keeps the addresses in the order they
// were asked for.
class RecordingLauncher final : public UrlLauncher
{
public:
    QCoro::Task<bool> open(QUrl url) override
    {
        opened << url;
        co_return true;
    }
    QList<QUrl> opened;
};

// The entries are taken by value so that the coroutine owns them for as long as it runs.
QCoro::Task<std::vector<Json>> answerOf(std::vector<Json> entries)
{
    co_return entries;
}

// The lambda keeps a copy of the entries and hands out another on each call, so one checker can be
// asked repeatedly.
UpdateChecker checkerWith(std::vector<Json> entries)
{
    return UpdateChecker([entries]() { return answerOf(entries); }, UpdatePlatform::windows, kAppBuildNumber);
}

const std::vector<Json> kNewer{Json::parse(
    R"({"id": "orbalend-windows", "buildNumber": 14, "version": "1.2.0", "downloadUrl": "https://d.exemplo.co.mz/14.exe"})")};

} // namespace

class UpdateCardTest : public QObject
{
    Q_OBJECT

private slots:
    void theCardShowsOnlyAnUpdate()
    {
        RecordingLauncher launcher;
        const UpdateChecker none = checkerWith({});
        UpdateCard hidden(none, launcher);
        // The spy is set up before show(), so that a check that ends quickly is counted too.
        QSignalSpy hiddenChecked(&hidden, &UpdateCard::checkFinished);
        hidden.show();
        QTRY_COMPARE(hiddenChecked.size(), 1);
        QVERIFY(!hidden.update());
        // With a maximum height of 0 the card takes no room in its layout, although show() was
        // called on it.
        QCOMPARE(hidden.maximumHeight(), 0);

        const UpdateChecker newer = checkerWith(kNewer);
        UpdateCard card(newer, launcher);
        QVERIFY(!card.checked());   // nothing is read before the card is shown
        QSignalSpy checked(&card, &UpdateCard::checkFinished);
        card.show();
        QTRY_COMPARE(checked.size(), 1);
        QVERIFY(card.update());
        QCOMPARE(card.findChild<QLabel *>(u"updateCardTitle"_qs)->text(), u"Nova versão disponível"_qs);
        QCOMPARE(card.findChild<QLabel *>(u"updateCardLabel"_qs)->text(),
                 u"Versão 1.2.0 (build 14) · descarregar e instalar"_qs);
        // A fixed width of 280 puts the click at x = 140, half the height down, in the middle of
        // the card and not on its edge.
        card.resize(280, card.sizeHint().height());
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(140, card.height() / 2));
        QTRY_COMPARE(launcher.opened, QList<QUrl>({QUrl(u"https://d.exemplo.co.mz/14.exe"_qs)}));
        // Shown again, it keeps its answer and does not read again.
        card.hide();
        card.show();
        // Runs the event loop for a moment so that a second check, if one had been started, could
        // finish and raise the count.
        QTest::qWait(10);
        QCOMPARE(checked.size(), 1);
    }

    void aManualCheckAnswersEitherWay()
    {
        RecordingLauncher launcher;
        ScriptedDialogService dialogs;
        QWidget sideBar;
        sideBar.show();

        // A dialog has to be expected before the call that opens it, because the steps run while
        // waitFor() is still waiting for the check. The steps read the texts first and then close
        // the dialog.
        dialogs.expect(u"resultDialog"_qs, {[](QDialog &dialog) {
                           QCOMPARE(dialog.findChild<QLabel *>(u"resultTitleLabel"_qs)->text(), u"Orbalend actualizado"_qs);
                           QCOMPARE(dialog.findChild<QLabel *>(u"resultMessageLabel"_qs)->text(),
                                    u"Está a usar a versão mais recente (1.1.1, build 12)."_qs);
                       },
                                            dialog_steps::finish(QDialog::Accepted)});
        QCoro::waitFor(checkForUpdates(dialogs, &sideBar, checkerWith({}), launcher, u"exemplo.co.mz"_qs));

        dialogs.expect(u"updateOfferDialog"_qs, {dialog_steps::click(u"updateLaterButton"_qs)});
        QCoro::waitFor(checkForUpdates(dialogs, &sideBar, checkerWith(kNewer), launcher, u"exemplo.co.mz"_qs));
        // Putting the offer off must not open the download address; the next round, with the
        // download button, opens it once.
        QVERIFY(launcher.opened.isEmpty());

        dialogs.expect(u"updateOfferDialog"_qs, {dialog_steps::click(u"updateDownloadButton"_qs)});
        QCoro::waitFor(checkForUpdates(dialogs, &sideBar, checkerWith(kNewer), launcher, u"exemplo.co.mz"_qs));
        QCOMPARE(launcher.opened, QList<QUrl>({QUrl(u"https://d.exemplo.co.mz/14.exe"_qs)}));
        QVERIFY2(dialogs.failures().isEmpty(), qPrintable(dialogs.failures().join(u'\n')));

        // A side bar that went away gets no dialog.
        sideBar.hide();
        // A newer build is on offer but no dialog is expected here. The count stays at three: one
        // result dialog and two offers.
        QCoro::waitFor(checkForUpdates(dialogs, &sideBar, checkerWith(kNewer), launcher, u"exemplo.co.mz"_qs));
        QCOMPARE(dialogs.shown().size(), 3);
    }

    void theOfferNamesTheSite()
    {
        // No download address is set, since the text is made from the version, the build and the
        // name of the site.
        AppUpdate update;
        update.version = u"1.2.0"_qs;
        update.buildNumber = 14;
        QCOMPARE(updateOfferText(update, u"exemplo.co.mz"_qs),
                 u"Versão 1.2.0 (build 14) está disponível em exemplo.co.mz. Descarregue o instalador e execute-o; "
                 "os seus dados ficam no servidor."_qs);
        QVERIFY(!makerWebsiteName().isEmpty());
    }

    void anUnconfiguredCatalogueOffersNothing()
    {
        // The test build sets no catalogue host: the check ends quietly.
        const UpdateChecker checker = appUpdateChecker();
        QVERIFY(!QCoro::waitFor(checker.check()).has_value());
    }
};

// Widgets need a full QApplication, which the guiless main does not create.
QTEST_MAIN(UpdateCardTest)
#include "update_card_test.moc"
