/*
 * Checks the small parts that start-up relies on: finding a launch address, choosing a locale,
 * following theme and language changes, sliding between pages and delaying work until a window has
 * painted. Pure functions are tested through data tables. The window tests build an `OrbalendApp`
 * over stubs whose connection fails, change the shared `brandNotifiers()` and poll until the
 * window has caught up. Since those notifiers are reached by reference and outlast a test, each of
 * these tests sets the starting values it depends on before building its window.
 */
#include "app/bootstrap/after_first_frame.h"
#include "app/bootstrap/launch_address.h"
#include "app/bootstrap/orbalend_app.h"
#include "app/bootstrap/toolkit_translation.h"
#include "app/brand/brand_notifiers.h"
#include "core/localization/status_labels.h"
#include "app/bootstrap/composition.h"
#include "app/theme/widgets/active_theme.h"
#include "core/domain/errors.h"
#include "core/localization/label_translation.h"
#include "core/platform/url_launcher.h"
#include "core/storage/memory_key_value_store.h"
#include "core/widgets/cross_fade_overlay.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/sliding_page_stack.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Qt Test runs the private slots in the order they are declared. A slot with a `_data` partner
// runs once for each row that partner adds.
class StartUpPiecesTest : public QObject
{
    Q_OBJECT

private slots:
    void launchAddress_data();
    void launchAddress();
    void localeOfACode_data();
    void localeOfACode();
    void windowFollowsTheBrandNotifiers();
    void aNewLookFadesInOverTheOld();
    void pagesSlideOnAndBack_data();
    void pagesSlideOnAndBack();
    void toolkitTextsFollowTheLanguage();
    void afterFirstFrameWaitsForAPaint();
    void afterFirstFrameForgetsAWindowThatWent();
};

Q_DECLARE_METATYPE(Root::Showing)
Q_DECLARE_METATYPE(PageSlide)

void StartUpPiecesTest::launchAddress_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("address");   // empty: none
    // The tokens sit in the fragment, so the comparison also shows that everything after the `#`
    // survives parsing.
    const QString link = QStringLiteral("orbalend://password-setup#access_token=a&type=recovery");
    QTest::newRow("none") << QStringList{QStringLiteral("orbalend")} << QString();
    QTest::newRow("a link") << QStringList{QStringLiteral("orbalend"), link} << link;
    QTest::newRow("options before the link")
        << QStringList{QStringLiteral("orbalend"), QStringLiteral("--platform"), link} << link;
    QTest::newRow("a plain word") << QStringList{QStringLiteral("orbalend"), QStringLiteral("olá")} << QString();
    // The program's own path is never taken for an address.
    QTest::newRow("program path only") << QStringList{QStringLiteral("C:/Programas/orbalend.exe")} << QString();
}

void StartUpPiecesTest::launchAddress()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, address);
    // A scheme alone cannot be the test for an address: `QUrl` reads `C:/Programas/orbalend.exe`
    // as having the scheme `c`, yet its row expects nothing.
    const std::optional<QUrl> found = launchAddressFrom(arguments);
    QCOMPARE(found ? found->toString() : QString(), address);
}

void StartUpPiecesTest::localeOfACode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QLocale::Territory>("territory");
    QTest::newRow("pt_MZ") << QStringLiteral("pt_MZ") << QLocale::Portuguese << QLocale::Mozambique;
    QTest::newRow("pt_PT") << QStringLiteral("pt_PT") << QLocale::Portuguese << QLocale::Portugal;
    // With no territory in the code, the expected one is whatever Qt itself pairs with English, so
    // the row does not fix a country of its own.
    QTest::newRow("en alone") << QStringLiteral("en") << QLocale::English << QLocale(QLocale::English).territory();
}

void StartUpPiecesTest::localeOfACode()
{
    QFETCH(QString, code);
    QFETCH(QLocale::Language, language);
    QFETCH(QLocale::Territory, territory);
    const QLocale locale = OrbalendApp::localeFor(code);
    QCOMPARE(locale.language(), language);
    QCOMPARE(locale.territory(), territory);
}

namespace {

// The unreachable `co_return` is what makes this a coroutine. The exception is therefore kept in
// the task and reaches whoever awaits it, instead of escaping from the call itself.
QCoro::Task<std::unique_ptr<AppConnection>> neverConnects()
{
    throw StateError(QStringLiteral("not in this test"));
    co_return std::unique_ptr<AppConnection>();
}

class NoDialogs final : public DialogService
{
public:
    // Finishes at once with 0, the value of `QDialog::Rejected`, so a caller sees a dismissed
    // dialog and no test blocks on one.
    QCoro::Task<int> run(QDialog *) override { co_return 0; }
    void present(QDialog *) override {}
};

class NoLauncher final : public UrlLauncher
{
public:
    QCoro::Task<bool> open(QUrl) override { co_return false; }
};

} // namespace

void StartUpPiecesTest::windowFollowsTheBrandNotifiers()
{
    NoDialogs dialogs;
    NoLauncher launcher;
    BrandNotifiers &brand = brandNotifiers();
    brand.themeMode.setValue(ThemeMode::light);
    brand.localeCode.setValue(QStringLiteral("pt_MZ"));
    OrbalendApp window([] { return neverConnects(); }, dialogs, launcher);
    QCOMPARE(window.windowTitle(), QStringLiteral("Orbalend"));
    // Checked without waiting, so the light theme has to be in place by the time the constructor
    // returns.
    QVERIFY(!activeTheme().dark());

    // Changes made in one turn are applied together on the next.
    brand.themeMode.setValue(ThemeMode::dark);
    brand.localeCode.setValue(QStringLiteral("pt_PT"));
    QTRY_VERIFY(activeTheme().dark());
    // Once the dark theme is seen, the language is compared without another wait. This holds
    // because both changes are applied in the same turn; applying them separately could break it.
    QCOMPARE(labelLanguageCode().value(), QStringLiteral("pt_PT"));
    // A default-constructed `QLocale` takes the application-wide default, so this shows that the
    // window changes that default too.
    QCOMPARE(QLocale().territory(), QLocale::Portugal);
}

void StartUpPiecesTest::aNewLookFadesInOverTheOld()
{
    NoDialogs dialogs;
    NoLauncher launcher;
    BrandNotifiers &brand = brandNotifiers();
    brand.themeMode.setValue(ThemeMode::light);
    brand.localeCode.setValue(QStringLiteral("pt_MZ"));
    OrbalendApp window([] { return neverConnects(); }, dialogs, launcher);
    window.resize(800, 600);
    window.show();
    QTRY_VERIFY(!activeTheme().dark());
    // The first look appears directly; a fade needs an earlier look to start from.
    QVERIFY(window.findChildren<CrossFadeOverlay *>().isEmpty());

    // Another locale alone keeps the look: nothing to fade.
    brand.localeCode.setValue(QStringLiteral("pt_PT"));
    QTRY_COMPARE(labelLanguageCode().value(), QStringLiteral("pt_PT"));
    QVERIFY(window.findChildren<CrossFadeOverlay *>().isEmpty());

    brand.themeMode.setValue(ThemeMode::dark);
    QTRY_VERIFY(activeTheme().dark());
    // The overlay is looked up as soon as polling sees the dark theme, so it must exist by then
    // and last longer than a polling step.
    const QList<CrossFadeOverlay *> overlays = window.findChildren<CrossFadeOverlay *>();
    QCOMPARE(overlays.size(), 1);
    QCOMPARE(overlays.first()->geometry(), window.rect());
    // It goes once the fade is over.
    QTRY_VERIFY(window.findChildren<CrossFadeOverlay *>().isEmpty());
    // Puts the shared notifiers back and waits while the window still exists to apply them.
    brand.themeMode.setValue(ThemeMode::light);
    brand.localeCode.setValue(QStringLiteral("pt_MZ"));
    QTRY_VERIFY(!activeTheme().dark());
}

void StartUpPiecesTest::pagesSlideOnAndBack_data()
{
    using S = Root::Showing;
    QTest::addColumn<Root::Showing>("from");
    QTest::addColumn<Root::Showing>("to");
    QTest::addColumn<PageSlide>("slide");
    QTest::newRow("first page at once") << S::Nothing << S::Progress << PageSlide::None;
    QTest::newRow("connected, to the sign-in") << S::Progress << S::SignIn << PageSlide::Forward;
    QTest::newRow("signed in") << S::SignIn << S::Workspace << PageSlide::Forward;
    QTest::newRow("password set, to the workspace") << S::PasswordSetup << S::Workspace << PageSlide::Forward;
    // Equal ends do not mean no slide: a workspace replaced by another user's still moves forward.
    QTest::newRow("another user's workspace") << S::Workspace << S::Workspace << PageSlide::Forward;
    QTest::newRow("signed out") << S::Workspace << S::SignIn << PageSlide::Back;
    QTest::newRow("retry after an error") << S::ConnectionError << S::Progress << PageSlide::Forward;
    // The direction depends on the pair, not on the target alone: `Progress` is reached forward
    // from `ConnectionError` but back from `SignIn`.
    QTest::newRow("connecting again from the sign-in") << S::SignIn << S::Progress << PageSlide::Back;
}

void StartUpPiecesTest::pagesSlideOnAndBack()
{
    QFETCH(Root::Showing, from);
    QFETCH(Root::Showing, to);
    QFETCH(PageSlide, slide);
    QCOMPARE(Root::slideBetween(from, to), slide);
}

void StartUpPiecesTest::toolkitTextsFollowTheLanguage()
{
    // The test uses pt_MZ and pt_PT, but the catalogue looked for is the pt_BR one. Without that
    // file the Portuguese texts cannot be expected, so the test is skipped instead of failing.
    if (!QFile::exists(QDir(ToolkitTranslation::folder()).filePath(QStringLiteral("qtbase_pt_BR.qm"))))
        QSKIP("Qt's Portuguese catalogue is not installed");
    NoDialogs dialogs;
    NoLauncher launcher;
    BrandNotifiers &brand = brandNotifiers();
    brand.localeCode.setValue(QStringLiteral("pt_MZ"));
    OrbalendApp window([] { return neverConnects(); }, dialogs, launcher);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Reads the text afresh on each call, because the existing button has to be retranslated in
    // place when the language changes.
    const auto cancelText = [&buttons] { return buttons.button(QDialogButtonBox::Cancel)->text(); };
    // `translate` asks the installed catalogues directly, while `cancelText` looks at a live
    // widget. Checking both tells a catalogue that was not loaded from a button that was not
    // updated.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    QCOMPARE(cancelText(), QStringLiteral("Cancelar"));

    // Switched at run time: English removes the catalogues, Portuguese loads them again.
    brand.localeCode.setValue(QStringLiteral("en"));
    QTRY_COMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QTRY_COMPARE(cancelText(), QStringLiteral("Cancel"));
    brand.localeCode.setValue(QStringLiteral("pt_PT"));
    QTRY_COMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    QTRY_COMPARE(cancelText(), QStringLiteral("Cancelar"));
}

namespace {

// A page that covers its window and counts its paints, as the root's pages do.
class CountingPage : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Shows another window until it is painted, and lets what that queues run.
bool paintAnotherWindow()
{
    QWidget other;
    other.resize(100, 100);
    other.show();
    // Reports a window that never appeared, so that callers do not take a count of zero calls as
    // proof when nothing was painted.
    if (!QTest::qWaitForWindowExposed(&other))
        return false;
    // Several rounds are run because an event handled in one may queue work for the next.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    return true;
}

} // namespace

void StartUpPiecesTest::afterFirstFrameWaitsForAPaint()
{
    QWidget window;
    window.resize(300, 200);
    auto *page = new CountingPage(&window);
    // Filling its background makes the page opaque over the whole 300 by 200 window, so Qt need
    // not paint the window itself. A wait that watched only the window's own paint events could
    // miss the frame.
    page->setAutoFillBackground(true);
    page->setGeometry(0, 0, 300, 200);
    int calls = 0;
    // Starts at -1, so "never called" differs from "called before the page had painted", which
    // would record 0.
    int paintsWhenCalled = -1;
    afterFirstFrame(window, [&] {
        ++calls;
        paintsWhenCalled = page->paints;
    });
    // Another window's paint is not this window's frame.
    QVERIFY(paintAnotherWindow());
    QCOMPARE(calls, 0);

    window.show();
    QTRY_COMPARE(calls, 1);
    QVERIFY(paintsWhenCalled >= 1);
    // Forces a second paint and lets queued work run, to show that the callback fires for the
    // first frame and not again.
    page->update();
    QTRY_VERIFY(page->paints > paintsWhenCalled);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
}

void StartUpPiecesTest::afterFirstFrameForgetsAWindowThatWent()
{
    // Declared outside the inner block so that the counter would still be valid if the callback
    // wrongly ran after the window was destroyed.
    int calls = 0;
    {
        QWidget window;
        afterFirstFrame(window, [&calls] { ++calls; });
    }
    QVERIFY(paintAnotherWindow());
    QCOMPARE(calls, 0);
}

QTEST_MAIN(StartUpPiecesTest)
#include "start_up_pieces_test.moc"
