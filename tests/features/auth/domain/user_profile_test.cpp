/*
 * Checks how UserProfile reads the JSON of a profile: texts are trimmed, absent values read as
 * empty, and two spellings of the organisation's keys are accepted. It also covers the settings
 * scope, which is derived from those fields, and the guest flag. Each check builds a profile from
 * a literal, so nothing carries over between the rows.
 */
#include "features/auth/domain/user_profile.h"

#include <QTest>

Q_DECLARE_METATYPE(Json)

class UserProfileTest : public QObject
{
    Q_OBJECT

private slots:
    void texts();
    void organisationFallsBackToCamelCase_data();
    void organisationFallsBackToCamelCase();
    void settingsScope_data();
    void settingsScope();
    void guestFlag_data();
    void guestFlag();
};

// The organisation's keys are absent here, and their getters must answer with empty text instead
// of failing.
void UserProfileTest::texts()
{
    const UserProfile profile(Json{{"id", "u-1"}, {"name", "  Ana Macuácua "}, {"role", "manager"}, {"phone", nullptr}});
    QCOMPARE(profile.name(), QStringLiteral("Ana Macuácua"));
    QCOMPARE(profile.role(), QStringLiteral("manager"));
    QCOMPARE(profile.organizationId(), QString());
    QCOMPARE(profile.organizationName(), QString());

    // Not an object: every text is empty.
    const UserProfile nothing(Json::array());
    QCOMPARE(nothing.name(), QString());
    // With neither an organisation nor a user id to take, the scope ends at its last resort.
    QCOMPARE(nothing.settingsScope(), QStringLiteral("demo"));
}

// The snake case key is tried first and the camel case key only if the first is absent. Id and
// name fall back separately, so one of them may be found while the other stays empty.
void UserProfileTest::organisationFallsBackToCamelCase_data()
{
    QTest::addColumn<Json>("profile");
    QTest::addColumn<QString>("organizationId");
    QTest::addColumn<QString>("organizationName");
    QTest::newRow("snake case") << Json{{"organization_id", "o-1"}, {"organization_name", "Caixa Norte"}}
                                << QStringLiteral("o-1") << QStringLiteral("Caixa Norte");
    QTest::newRow("camel case") << Json{{"organizationId", "o-2"}, {"organizationName", "Caixa Sul"}}
                                << QStringLiteral("o-2") << QStringLiteral("Caixa Sul");
    // A null counts as absent, so the camel case id is used; there is no name under either key.
    QTest::newRow("null snake, camel used") << Json{{"organization_id", nullptr}, {"organizationId", "o-3"}}
                                            << QStringLiteral("o-3") << QString();
    // A present but blank value is a value: the fallback is for absent ones.
    QTest::newRow("blank snake wins") << Json{{"organization_name", " "}, {"organizationName", "Caixa"}}
                                      << QString() << QString();
    // A numeric id is turned into text instead of being dropped.
    QTest::newRow("number written as text") << Json{{"organization_id", 42}} << QStringLiteral("42") << QString();
}

void UserProfileTest::organisationFallsBackToCamelCase()
{
    QFETCH(Json, profile);
    QFETCH(QString, organizationId);
    QFETCH(QString, organizationName);
    const UserProfile user(profile);
    QCOMPARE(user.organizationId(), organizationId);
    QCOMPARE(user.organizationName(), organizationName);
}

// The scope is the organisation's id, else the user's id, else "demo". Values are trimmed first: "
// u-1 " gives u-1, while an id of blanks counts as none and leads to "demo".
void UserProfileTest::settingsScope_data()
{
    QTest::addColumn<Json>("profile");
    QTest::addColumn<QString>("scope");
    QTest::newRow("organisation") << Json{{"id", "u-1"}, {"organization_id", "o-1"}} << QStringLiteral("o-1");
    QTest::newRow("user id without organisation") << Json{{"id", " u-1 "}} << QStringLiteral("u-1");
    QTest::newRow("neither") << Json::object() << QStringLiteral("demo");
    QTest::newRow("blank id") << Json{{"id", "  "}} << QStringLiteral("demo");
}

void UserProfileTest::settingsScope()
{
    QFETCH(Json, profile);
    QFETCH(QString, scope);
    QCOMPARE(UserProfile(profile).settingsScope(), scope);
}

// Only the JSON boolean true marks a guest. The text "true" is not converted, unlike a numeric
// organisation id, and a missing flag means an ordinary user.
void UserProfileTest::guestFlag_data()
{
    QTest::addColumn<Json>("profile");
    QTest::addColumn<bool>("guest");
    QTest::newRow("true") << Json{{"guest", true}} << true;
    QTest::newRow("false") << Json{{"guest", false}} << false;
    QTest::newRow("the text true") << Json{{"guest", "true"}} << false;
    QTest::newRow("missing") << Json::object() << false;
}

void UserProfileTest::guestFlag()
{
    QFETCH(Json, profile);
    QFETCH(bool, guest);
    QCOMPARE(UserProfile(profile).isGuest(), guest);
}

QTEST_GUILESS_MAIN(UserProfileTest)
#include "user_profile_test.moc"
