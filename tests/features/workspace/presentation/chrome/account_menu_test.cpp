/*
 * Checks the account menu from the inside out: first the free functions that turn a profile into
 * initials, header texts and a list of entries, then the button that builds a QMenu from them.
 * QtTest runs each _data slot before the slot it is named after and repeats that slot once per
 * row, so column names and types must match the QFETCH calls. The button gets closures instead of
 * values, which lets a test change the profile between two openings. Widgets and actions are found
 * by object name, so those names are part of what is checked.
 */
#include "features/workspace/presentation/chrome/account_menu_button.h"
#include "features/workspace/presentation/chrome/account_menu_model.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

class AccountMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initials_data();
    void initials();
    void header_data();
    void header();
    void entriesDependOnGuest_data();
    void entriesDependOnGuest();
    void menuIsBuiltFromTheCurrentProfileEachTimeItOpens();
    void choosingAnEntryAnswersItsValue();
};

void AccountMenuTest::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    // With three words the third one is dropped: ana, maria, costa gives AM, not AC or AMC. The
    // tab counts as a blank like the spaces.
    QTest::newRow("three words, runs of blanks around and between")
        << QStringLiteral("  ana   maria\t costa  ") << QStringLiteral("AM");
    QTest::newRow("one word") << QStringLiteral("joana") << QStringLiteral("J");
    // A null string and a string of blanks both leave no word to take a letter from, so both end
    // at the fallback U.
    QTest::newRow("empty name") << QString() << QStringLiteral("U");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("U");
    // Upper-casing has to work on Unicode letters and keep the accent: é becomes É, not E.
    QTest::newRow("accented first letters") << QStringLiteral("élia úrsula") << QStringLiteral("ÉÚ");
}

void AccountMenuTest::initials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(accountInitials(name), initials);
}

void AccountMenuTest::header_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("role");
    QTest::newRow("full profile")
        << R"({"name": "Ana Costa", "email": "ana@example.mz", "role": "manager"})" << QStringLiteral("Ana Costa")
        << QStringLiteral("ana@example.mz") << QStringLiteral("Gestor");
    // Each field falls back on its own: the name given here is kept while the missing email and
    // role are replaced.
    QTest::newRow("no role reads as an operator")
        << R"({"name": "Rui"})" << QStringLiteral("Rui") << QStringLiteral("Acesso autenticado")
        << QStringLiteral("Operador");
    // A role without a known label passes through unchanged, so a role new to the client still
    // shows something.
    QTest::newRow("unknown role shown as received")
        << R"({"name": "Rui", "role": "auditor"})" << QStringLiteral("Rui") << QStringLiteral("Acesso autenticado")
        << QStringLiteral("auditor");
    QTest::newRow("empty profile") << "{}" << QStringLiteral("Utilizador") << QStringLiteral("Acesso autenticado")
                                   << QStringLiteral("Operador");
    QTest::newRow("analyst label") << R"({"role": "analyst"})" << QStringLiteral("Utilizador")
                                   << QStringLiteral("Acesso autenticado") << QStringLiteral("Avalista");
}

void AccountMenuTest::header()
{
    QFETCH(QString, profile);
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, role);
    // toStdString() encodes as UTF-8, the encoding the JSON parser expects.
    const AccountMenuHeader header = accountMenuHeader(Json::parse(profile.toStdString()));
    QCOMPARE(header.name, name);
    QCOMPARE(header.email, email);
    QCOMPARE(header.role, role);
}

void AccountMenuTest::entriesDependOnGuest_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("values");
    // The order counts as well as the content, because the test compares whole lists.
    const QStringList everything = {QStringLiteral("profile"), QStringLiteral("password"),
                                    QStringLiteral("organization"), QStringLiteral("settings")};
    QTest::newRow("signed-in user") << R"({"name": "Ana"})" << everything;
    // An explicit false must act like a missing key; only true removes the password entry.
    QTest::newRow("guest false") << R"({"guest": false})" << everything;
    QTest::newRow("guest has no password to change")
        << R"({"guest": true})"
        << QStringList{QStringLiteral("profile"), QStringLiteral("organization"), QStringLiteral("settings")};
}

void AccountMenuTest::entriesDependOnGuest()
{
    QFETCH(QString, profile);
    QFETCH(QStringList, values);
    QStringList shown;
    for (const ProfileMenuAction &action : accountMenuActions(Json::parse(profile.toStdString())))
        shown.append(action.value);
    QCOMPARE(shown, values);
    // Logout comes from its own function and is not in the list compared above, so its destructive
    // flag and title are checked here for every row.
    QVERIFY(logoutMenuAction().destructive);
    QCOMPARE(logoutMenuAction().title, QStringLiteral("Terminar sessão"));
}

void AccountMenuTest::menuIsBuiltFromTheCurrentProfileEachTimeItOpens()
{
    Json profile = Json::parse(R"({"name": "ana costa", "email": "ana@example.mz", "role": "manager"})");
    QString organization = QStringLiteral("Microcrédito Sol");
    // Both closures capture by reference, so assigning to profile or organization later changes
    // what the button reads. The two variables are declared first and so outlive the button.
    AccountMenuButton button([&] { return profile; }, [&] { return organization; });
    QCOMPARE(button.objectName(), QStringLiteral("accountMenuButton"));
    QCOMPARE(button.toolTip(), QStringLiteral("Conta"));

    // openMenu() has to return while the menu exists, not wait for a choice, or the checks below
    // could not look inside it.
    QMenu *menu = button.openMenu();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("accountMenu"));
    // Initials are upper-cased for display, yet the name label beside them keeps the lower case of
    // the profile.
    QCOMPARE(menu->findChild<QLabel *>(QStringLiteral("accountMenuInitials"))->text(), QStringLiteral("AC"));
    QCOMPARE(menu->findChild<QLabel *>(QStringLiteral("accountMenuName"))->text(), QStringLiteral("ana costa"));
    QCOMPARE(menu->findChild<QLabel *>(QStringLiteral("accountMenuRole"))->text(), QStringLiteral("Gestor"));
    QCOMPARE(menu->findChild<QLabel *>(QStringLiteral("accountMenuOrganization"))->text(), organization);
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("accountMenu_password")));
    menu->close();

    profile = Json::parse(R"({"name": "Visitante", "guest": true})");
    organization = QStringLiteral("Organização actual");
    // The pointer is taken again after the change, since the earlier menu need not be the one now
    // shown.
    menu = button.openMenu();
    QCOMPARE(menu->findChild<QLabel *>(QStringLiteral("accountMenuName"))->text(), QStringLiteral("Visitante"));
    QCOMPARE(menu->findChild<QLabel *>(QStringLiteral("accountMenuOrganization"))->text(), organization);
    // For a guest the password action is not created at all, rather than disabled, while logout
    // stays available.
    QVERIFY(!menu->findChild<QAction *>(QStringLiteral("accountMenu_password")));
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("accountMenu_logout")));
}

void AccountMenuTest::choosingAnEntryAnswersItsValue()
{
    // An empty profile carries no guest flag, so the menu offers all five entries, password
    // included.
    AccountMenuButton button([] { return Json::object(); }, [] { return QString(); });
    QSignalSpy chosen(&button, &AccountMenuButton::chosen);
    for (const QString &value : {QStringLiteral("profile"), QStringLiteral("password"), QStringLiteral("organization"),
                                QStringLiteral("settings"), QStringLiteral("logout")}) {
        QMenu *menu = button.openMenu();
        // Each action is named by a fixed prefix plus its value, for example accountMenu_settings.
        QAction *action = menu->findChild<QAction *>(QStringLiteral("accountMenu_") + value);
        QVERIFY2(action, qPrintable(value));
        action->trigger();
        // takeFirst() removes the signal just read, so each round sees its own emission. It needs
        // a non-empty list, so chosen must be emitted before trigger() returns.
        QCOMPARE(chosen.takeFirst().at(0).toString(), value);
        menu->close();
    }
}

QTEST_MAIN(AccountMenuTest)
#include "account_menu_test.moc"
