/*
 * Tests the top bar on two levels: free functions that turn a width, a route or a count into
 * layout decisions and badge texts, and the bar widget that applies them. The function tests read
 * data tables with rows on both sides of the thresholds. The widget tests build a bar on a
 * Recorder's callbacks, drive it through setters, clicks and menu actions, then look up children
 * by object name or read what the Recorder kept. The theme and the brand notifiers are reached
 * through global accessors, so a value set in one test can still be in place in the next.
 */
#include "app/brand/brand_notifiers.h"
#include "app/theme/widgets/active_theme.h"
#include "features/workspace/presentation/chrome/account_menu_button.h"
#include "features/workspace/presentation/chrome/round_icon_button.h"
#include "features/workspace/presentation/chrome/theme_menu_button.h"
#include "features/workspace/presentation/chrome/top_bar_layout.h"
#include "features/workspace/presentation/chrome/workspace_top_bar.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Lets HomeButton travel inside a QVariant, which a QTest data column and QFETCH both need. The
// macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(HomeButton)

namespace {

// Plays the owner of the bar: actions that reach it are kept here in the order they came, so a
// test can compare whole lists and counts. The callbacks hold a pointer to this object, so it has
// to outlive the bar; the tests declare it first, which makes it the last of the two to be
// destroyed.
struct Recorder
{
    QStringList selected;
    int searches = 0;
    int drawers = 0;
    QStringList accountChoices;
    QList<ThemeMode> themes;

    TopBarCallbacks callbacks()
    {
        TopBarCallbacks callbacks;
        callbacks.select = [this](const QString &route) { selected.append(route); };
        callbacks.openSearch = [this] { ++searches; };
        callbacks.openDrawer = [this] { ++drawers; };
        callbacks.account = [this](const QString &value) { accountChoices.append(value); };
        callbacks.theme = [this](ThemeMode mode) { themes.append(mode); };
        // These last two are questions rather than events: they record nothing and give fixed
        // answers. The organisation name comes back in the account menu test.
        callbacks.profile = [] { return Json::parse(R"({"name": "Ana"})"); };
        callbacks.organizationName = [] { return QStringLiteral("Caixa Norte"); };
        return callbacks;
    }
};

// Visible as far as the bar decides (the bar itself is never shown here).
bool shown(QWidget *bar, const QString &name)
{
    // isVisibleTo asks whether the child would be visible once the bar is. Plain isVisible would
    // be false for every child, because the bar has no window on screen. A name that no child
    // carries gives false, the same as a hidden child.
    QWidget *child = bar->findChild<QWidget *>(name);
    return child && child->isVisibleTo(bar);
}

} // namespace

// QTest runs the private slots in the order declared here. A slot ending in _data fills a table,
// and the slot of the same name without the suffix then runs once for each row.
class WorkspaceTopBarTest : public QObject
{
    Q_OBJECT

private slots:
    void widthClasses_data();
    void widthClasses();
    void layoutRules_data();
    void layoutRules();
    void badgeTexts_data();
    void badgeTexts();
    void pendingBadgeTakesErrorColoursWhenUrgent();
    void controlsFollowTheWidths();
    void buttonsSelectTheirRoutes();
    void homeIsDisabledWhileBusy();
    void inlineSearchOnlyInWideWindows();
    void themeMenuMarksTheCurrentMode();
    void menusAnswerThroughTheCallbacks();
    void paintsInBothBrightnesses();
};

// The rows sit in pairs on the three limits: wide starts at 1000, compact ends at 719 and narrow
// ends at 519. From 720 to 999 no flag is set, and narrow comes together with compact, as the 519
// row shows.
void WorkspaceTopBarTest::widthClasses_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<bool>("wide");
    QTest::newRow("1000 docks") << 1000 << false << false << true;
    QTest::newRow("999 drawer") << 999 << false << false << false;
    QTest::newRow("720 not compact") << 720 << false << false << false;
    QTest::newRow("719 compact") << 719 << true << false << false;
    QTest::newRow("520 not narrow") << 520 << true << false << false;
    QTest::newRow("519 narrow") << 519 << true << true << false;
}

void WorkspaceTopBarTest::widthClasses()
{
    QFETCH(int, width);
    QFETCH(bool, compact);
    QFETCH(bool, narrow);
    QFETCH(bool, wide);
    const TopBarWidths widths = TopBarWidths::of(width);
    QCOMPARE(widths.compact, compact);
    QCOMPARE(widths.narrow, narrow);
    QCOMPARE(widths.wide, wide);
    // The exact width is kept beside the flags because the flags are too coarse for some rules:
    // 1279 and 1280 are both wide, yet only 1280 gets the inline search.
    QCOMPARE(widths.width, width);
}

// Each row gives a route and a width, followed by the layout expected from the pair. The drawer
// button and the leading inset go together: 1100 has no drawer and an inset of 24, while 900 has
// the drawer and an inset of 8.
void WorkspaceTopBarTest::layoutRules_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("width");
    QTest::addColumn<HomeButton>("home");
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("inlineSearch");
    QTest::addColumn<bool>("collections");
    QTest::addColumn<bool>("themeMenu");
    QTest::addColumn<int>("gap");
    QTest::addColumn<bool>("drawer");
    QTest::addColumn<int>("inset");
    // The dashboard never gets a home button in these rows. Its title depends on the width as
    // well: absent at 1100, present at 900.
    QTest::newRow("dashboard, wide: neither home nor title")
        << "dashboard" << 1100 << HomeButton::none << false << false << true << true << 12 << false << 24;
    QTest::newRow("dashboard, drawer: title")
        << "dashboard" << 900 << HomeButton::none << true << false << true << true << 12 << true << 8;
    // This row and the next differ by one pixel and by one expected value, inlineSearch, which
    // pins the limit at 1280.
    QTest::newRow("clients at 1280: inline search")
        << "clients" << 1280 << HomeButton::text << true << true << true << true << 12 << false << 24;
    QTest::newRow("clients at 1279: magnifier")
        << "clients" << 1279 << HomeButton::text << true << false << true << true << 12 << false << 24;
    // 700 is compact but not narrow, so the collections button goes and the gap shrinks from 12 to
    // 4, while the theme menu and the text home button stay.
    QTest::newRow("700: no collections, gap 4")
        << "loans" << 700 << HomeButton::text << true << false << false << true << 4 << true << 8;
    QTest::newRow("500: no theme menu, no title, icon home")
        << "loans" << 500 << HomeButton::icon << false << false << false << false << 4 << true << 8;
    // Other routes get the icon home button at this width; the dashboard must still have none.
    QTest::newRow("dashboard at 500") << "dashboard" << 500 << HomeButton::none << false << false << false << false
                                      << 4 << true << 8;
}

void WorkspaceTopBarTest::layoutRules()
{
    QFETCH(QString, route);
    QFETCH(int, width);
    QFETCH(HomeButton, home);
    QFETCH(bool, title);
    QFETCH(bool, inlineSearch);
    QFETCH(bool, collections);
    QFETCH(bool, themeMenu);
    QFETCH(int, gap);
    QFETCH(bool, drawer);
    QFETCH(int, inset);
    // The width goes through TopBarWidths::of as it does for the bar, so a wrong width class also
    // makes these rows fail.
    const TopBarLayout layout = topBarLayout(route, TopBarWidths::of(width));
    QCOMPARE(layout.home, home);
    QCOMPARE(layout.title, title);
    QCOMPARE(layout.inlineSearch, inlineSearch);
    QCOMPARE(layout.collections, collections);
    QCOMPARE(layout.themeMenu, themeMenu);
    QCOMPARE(layout.accountGap, gap);
    QCOMPARE(layout.drawerButton, drawer);
    QCOMPARE(layout.leadingInset, inset);
}

// Counts of zero or below give an empty text, 1 to 99 are written out, and from 100 on the text
// stays at 99+. The rows 99 and 100 hold that limit.
void WorkspaceTopBarTest::badgeTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("negative is none") << -3 << QString();
    QTest::newRow("five") << 5 << QStringLiteral("5");
    QTest::newRow("99") << 99 << QStringLiteral("99");
    QTest::newRow("100") << 100 << QStringLiteral("99+");
    QTest::newRow("2500") << 2500 << QStringLiteral("99+");
}

void WorkspaceTopBarTest::badgeTexts()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(badgeText(count), text);
}

void WorkspaceTopBarTest::pendingBadgeTakesErrorColoursWhenUrgent()
{
    Recorder recorder;
    WorkspaceTopBar bar(recorder.callbacks());
    bar.setPending(5, false);
    QCOMPARE(bar.pendingButton()->badgeText(), QStringLiteral("5"));
    QVERIFY(!bar.pendingButton()->urgent());
    bar.setPending(120, true);
    QCOMPARE(bar.pendingButton()->badgeText(), QStringLiteral("99+"));
    QVERIFY(bar.pendingButton()->urgent());
    // The badge colours are compared with the active scheme and not with fixed values, so the
    // checks hold for whichever theme is in place when the test runs.
    const ColorScheme &scheme = activeTheme().current().scheme;
    QCOMPARE(badgeColors(true).background, scheme.error);
    QCOMPARE(badgeColors(true).text, scheme.onError);
    QCOMPARE(badgeColors(false).background, scheme.primary);
    QCOMPARE(badgeColors(false).text, scheme.onPrimary);
    // Back to zero after a larger count: the old text must not stay behind.
    bar.setPending(0, false);
    QCOMPARE(bar.pendingButton()->badgeText(), QString());
}

// One bar goes through several widths and a route change, so the test also proves that controls
// already placed are hidden or brought back, not just set up once.
void WorkspaceTopBarTest::controlsFollowTheWidths()
{
    Recorder recorder;
    WorkspaceTopBar bar(recorder.callbacks());
    bar.setRoute(QStringLiteral("finance-overdue"), QStringLiteral("Créditos vencidos"));
    bar.setWidths(TopBarWidths::of(1100));
    QVERIFY(shown(&bar, QStringLiteral("topBarHome")));
    QVERIFY(!shown(&bar, QStringLiteral("topBarHomeIcon")));
    QVERIFY(shown(&bar, QStringLiteral("topBarTitle")));
    // The title is the second argument of setRoute, shown as given; the route key in the first
    // argument never appears as text here.
    QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("topBarTitle"))->text(), QStringLiteral("Créditos vencidos"));
    QVERIFY(shown(&bar, QStringLiteral("topBarCollections")));
    QVERIFY(shown(&bar, QStringLiteral("themeMenuButton")));
    QVERIFY(!shown(&bar, QStringLiteral("topBarDrawer")));

    bar.setWidths(TopBarWidths::of(700));
    QVERIFY(!shown(&bar, QStringLiteral("topBarCollections")));
    QVERIFY(shown(&bar, QStringLiteral("themeMenuButton")));
    QVERIFY(shown(&bar, QStringLiteral("topBarDrawer")));

    // 500 is narrow: the text home button gives way to the icon, and the title and theme menu go.
    // The account and pending buttons must survive even here.
    bar.setWidths(TopBarWidths::of(500));
    QVERIFY(!shown(&bar, QStringLiteral("themeMenuButton")));
    QVERIFY(!shown(&bar, QStringLiteral("topBarTitle")));
    QVERIFY(!shown(&bar, QStringLiteral("topBarHome")));
    QVERIFY(shown(&bar, QStringLiteral("topBarHomeIcon")));
    QVERIFY(shown(&bar, QStringLiteral("accountMenuButton")));
    QVERIFY(shown(&bar, QStringLiteral("topBarPending")));

    // Route and width change together. The icon button left over from 500 must go too, because the
    // dashboard has no home button of either kind.
    bar.setRoute(QStringLiteral("dashboard"), QStringLiteral("Início"));
    bar.setWidths(TopBarWidths::of(1100));
    QVERIFY(!shown(&bar, QStringLiteral("topBarHome")));
    QVERIFY(!shown(&bar, QStringLiteral("topBarHomeIcon")));
    QVERIFY(!shown(&bar, QStringLiteral("topBarTitle")));
}

void WorkspaceTopBarTest::buttonsSelectTheirRoutes()
{
    Recorder recorder;
    WorkspaceTopBar bar(recorder.callbacks());
    bar.setRoute(QStringLiteral("clients"), QStringLiteral("Clientes"));
    // 900 is picked so that all five buttons are in use at once: it is wide enough for collections
    // and the text home button, below 1000 for the drawer and below 1280 for the magnifier.
    bar.setWidths(TopBarWidths::of(900));
    QTest::mouseClick(bar.findChild<QToolButton *>(QStringLiteral("topBarHome")), Qt::LeftButton);
    bar.findChild<QAbstractButton *>(QStringLiteral("topBarPending"))->click();
    bar.findChild<QAbstractButton *>(QStringLiteral("topBarCollections"))->click();
    bar.findChild<QAbstractButton *>(QStringLiteral("topBarSearch"))->click();
    bar.findChild<QAbstractButton *>(QStringLiteral("topBarDrawer"))->click();
    // The list is compared whole, so it proves the order of the clicks and also that the search
    // and drawer buttons selected no route.
    QCOMPARE(recorder.selected, (QStringList{QStringLiteral("dashboard"), QStringLiteral("pending"),
                                             QStringLiteral("collections")}));
    QCOMPARE(recorder.searches, 1);
    QCOMPARE(recorder.drawers, 1);
}

void WorkspaceTopBarTest::homeIsDisabledWhileBusy()
{
    Recorder recorder;
    WorkspaceTopBar bar(recorder.callbacks());
    bar.setRoute(QStringLiteral("clients"), QStringLiteral("Clientes"));
    bar.setBusy(true);
    auto *home = bar.findChild<QToolButton *>(QStringLiteral("topBarHome"));
    QVERIFY(!home->isEnabled());
    // The icon variant is disabled as well, though only one of the two is in use at a given width.
    // Otherwise a resize while busy would bring up a home button that still works.
    QVERIFY(!bar.findChild<QToolButton *>(QStringLiteral("topBarHomeIcon"))->isEnabled());
    QTest::mouseClick(home, Qt::LeftButton);
    QVERIFY(recorder.selected.isEmpty());
    bar.setBusy(false);
    QVERIFY(home->isEnabled());
}

void WorkspaceTopBarTest::inlineSearchOnlyInWideWindows()
{
    Recorder recorder;
    WorkspaceTopBar bar(recorder.callbacks());
    // Created without a parent: the bar takes the field in through setSearchField.
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("pageSearchField"));
    bar.setSearchField(field);
    auto *bell = new QWidget;
    bell->setObjectName(QStringLiteral("pageBell"));
    bar.setBell(bell);
    // The field sits two levels down, in a holder that is itself a child of the bar. Qt's parent
    // chain therefore deletes it with the bar, and the test must not delete it.
    QCOMPARE(field->parentWidget()->parentWidget(), &bar);
    QVERIFY(shown(&bar, QStringLiteral("pageBell")));

    bar.setWidths(TopBarWidths::of(1280));
    QVERIFY(shown(&bar, QStringLiteral("pageSearchField")));
    QVERIFY(!shown(&bar, QStringLiteral("topBarSearch")));
    // One pixel less swaps the two: the field is hidden but stays in the bar, and the magnifier
    // takes over.
    bar.setWidths(TopBarWidths::of(1279));
    QVERIFY(!shown(&bar, QStringLiteral("pageSearchField")));
    QVERIFY(shown(&bar, QStringLiteral("topBarSearch")));
}

void WorkspaceTopBarTest::themeMenuMarksTheCurrentMode()
{
    // The option list is a plain function of the mode passed in, so it can be checked before the
    // notifier or a menu is involved. The order of the labels is part of the contract.
    const QList<ThemeMenuOption> options = themeMenuOptions(ThemeMode::dark);
    QCOMPARE(options.size(), 3);
    QCOMPARE(options.at(0).label, QStringLiteral("Automático"));
    QCOMPARE(options.at(1).label, QStringLiteral("Claro"));
    QCOMPARE(options.at(2).label, QStringLiteral("Escuro"));
    QVERIFY(!options.at(0).selected && !options.at(1).selected && options.at(2).selected);

    brandNotifiers().themeMode.setValue(ThemeMode::light);
    ThemeMenuButton button;
    QCOMPARE(button.toolTip(), QStringLiteral("Tema"));
    QMenu *menu = button.openMenu();
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("themeMenu_light"))->isChecked());
    QVERIFY(!menu->findChild<QAction *>(QStringLiteral("themeMenu_dark"))->isChecked());
    QCOMPARE(menu->findChild<QLabel *>(QStringLiteral("themeMenuCaption"))->text(), QStringLiteral("Aparência"));
    menu->close();

    // Built anew on each opening: follows the notifier.
    brandNotifiers().themeMode.setValue(ThemeMode::system);
    // The pointer is taken again because the earlier menu showed the mode of its own opening. With
    // the notifier now on system, the mark must have left the light entry.
    menu = button.openMenu();
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("themeMenu_system"))->isChecked());
    QVERIFY(!menu->findChild<QAction *>(QStringLiteral("themeMenu_light"))->isChecked());
}

void WorkspaceTopBarTest::menusAnswerThroughTheCallbacks()
{
    Recorder recorder;
    WorkspaceTopBar bar(recorder.callbacks());
    QMenu *theme = bar.themeMenu()->openMenu();
    // trigger stands for the user's pick. The part of the object name after the underscore matches
    // the choice: themeMenu_dark reports ThemeMode::dark, accountMenu_settings reports "settings".
    theme->findChild<QAction *>(QStringLiteral("themeMenu_dark"))->trigger();
    QCOMPARE(recorder.themes, QList<ThemeMode>{ThemeMode::dark});
    QMenu *account = bar.accountMenu()->openMenu();
    QCOMPARE(account->findChild<QLabel *>(QStringLiteral("accountMenuOrganization"))->text(),
             QStringLiteral("Caixa Norte"));
    account->findChild<QAction *>(QStringLiteral("accountMenu_settings"))->trigger();
    QCOMPARE(recorder.accountChoices, QStringList{QStringLiteral("settings")});
}

// Renders the bar off screen under a light and a dark theme. No pixels are compared: the test asks
// that painting gets through and that the badge colour follows the theme applied last.
void WorkspaceTopBarTest::paintsInBothBrightnesses()
{
    Recorder recorder;
    WorkspaceTopBar bar(recorder.callbacks());
    bar.setRoute(QStringLiteral("clients"), QStringLiteral("Clientes"));
    bar.setWidths(TopBarWidths::of(1100));
    // A count of 100 gives the longest badge text, 99+, in the urgent colours.
    bar.setPending(100, true);
    bar.resize(1100, 64);
    for (const bool dark : {false, true}) {
        activeTheme().apply(buildAppTheme(dark, BrandPalette{}, BrandVisuals{}));
        QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before the bar is drawn over it.
        image.fill(Qt::transparent);
        bar.render(&image);
        // The badge uses the theme's error colour when urgent.
        QCOMPARE(badgeColors(true).background, activeTheme().current().scheme.error);
    }
    // The loop ends on the dark theme; the light one is put back because the theme outlives this
    // test.
    activeTheme().apply(buildAppTheme(false, BrandPalette{}, BrandVisuals{}));
}

// Widgets need a QApplication, which this macro creates. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(WorkspaceTopBarTest)
#include "workspace_top_bar_test.moc"
