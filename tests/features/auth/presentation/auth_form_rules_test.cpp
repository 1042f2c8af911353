/*
 * Runs the checks behind the sign-in, first-user, set-up and password-change forms over a table of
 * inputs. A row pairs a rule with its two inputs and the message it should answer, and the test
 * function runs once per row and compares that message exactly. Rules of one and of two arguments
 * share the table because both are wrapped into one callable type. The recovery address check
 * answers yes or no, so it has a smaller table of its own.
 */
#include "features/auth/presentation/auth_form_rules.h"

#include <QTest>
#include <functional>

using Rule = std::function<std::optional<QString>(const QString &, const QString &)>;
// QTest carries column values as Qt meta types, so the callable is declared as one, at global
// scope and ahead of its first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Rule)

class AuthFormRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a slot with the one of the same name plus "_data" and calls that one first to
    // fill the table, so the two must be renamed together.
    void rules_data();
    void rules();
    void recoveryAddress_data();
    void recoveryAddress();
};

void AuthFormRulesTest::rules_data()
{
    using namespace auth_form_rules;
    // A row must stream its four values in this order and with these exact types; QTest checks
    // that at run time, not the compiler.
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");   // empty: passes

    // Fits a one-argument rule to the two-argument type by dropping the second value, which its
    // rows still have to fill.
    const auto one = [](std::optional<QString> (*check)(const QString &)) {
        return Rule([check](const QString &value, const QString &) { return check(value); });
    };
    const auto two = [](std::optional<QString> (*check)(const QString &, const QString &)) { return Rule(check); };
    // Stands both for "no message" and for an unused second input.
    const QString ok;
    const QString email = QStringLiteral("Indique um email válido.");

    QTest::newRow("sign-in e-mail without at sign") << one(signInEmail) << QStringLiteral("ana.caixa.co.mz") << ok << email;
    // Looser than the recovery address check, which refuses this same address.
    QTest::newRow("sign-in e-mail without dot passes") << one(signInEmail) << QStringLiteral("ana@caixa") << ok << ok;
    QTest::newRow("sign-in password empty") << one(signInPassword) << QString() << ok << QStringLiteral("Indique a sua palavra-passe.");
    // Three blanks count as a password at sign-in, whereas the first-user rule trims them away.
    QTest::newRow("sign-in password of blanks passes") << one(signInPassword) << QStringLiteral("   ") << ok << ok;

    // Five characters typed, two left after trimming: one short of the three that pass in the next
    // row.
    QTest::newRow("full name of two letters") << one(fullName) << QStringLiteral("  Jo ") << ok << QStringLiteral("Indique o nome completo.");
    QTest::newRow("full name of three") << one(fullName) << QStringLiteral("Ana") << ok << ok;
    QTest::newRow("institution of one letter") << one(institutionName) << QStringLiteral(" X ") << ok << QStringLiteral("Indique o nome da instituição.");
    QTest::newRow("institution of two") << one(institutionName) << QStringLiteral("XY") << ok << ok;
    QTest::newRow("first user e-mail") << one(firstUserEmail) << QStringLiteral("ana") << ok << email;
    QTest::newRow("first user password of seven") << one(firstUserPassword) << QStringLiteral("1234567") << ok
                                                   << QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres.");
    // Counted as the server counts: characters after trimming.
    QTest::newRow("first user password of eight blanks") << one(firstUserPassword) << QStringLiteral("        ") << ok
                                                          << QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres.");
    // The lock is one character but two UTF-16 units: 4 × 2 + 3 = 11 units, as QString::size()
    // would report, against 4 + 3 = 7 characters. A rule counting units would let this through.
    QTest::newRow("first user password of seven characters in eleven units")
        << one(firstUserPassword) << QStringLiteral("🔐🔐🔐🔐abc") << ok
        << QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres.");
    QTest::newRow("first user password of eight characters outside the BMP")
        << one(firstUserPassword) << QStringLiteral("🔐🔐🔐🔐🔐🔐🔐🔐") << ok << ok;
    // The two entries are compared as typed; trimming them first would make them equal.
    QTest::newRow("confirmation differing in a blank") << two(firstUserConfirmation) << QStringLiteral("segredo-1")
                                                       << QStringLiteral("segredo-1 ") << QStringLiteral("As palavras-passe devem coincidir.");
    QTest::newRow("confirmation equal") << two(firstUserConfirmation) << QStringLiteral("segredo-1") << QStringLiteral("segredo-1") << ok;

    // Ten characters typed, seven left after trimming.
    QTest::newRow("set-up: seven and blanks") << one(setupPassword) << QStringLiteral(" 1234567  ") << ok
                                              << QStringLiteral("Utilize pelo menos 8 caracteres.");
    QTest::newRow("set-up: eight") << one(setupPassword) << QStringLiteral("12345678") << ok << ok;
    QTest::newRow("set-up: seven characters in eleven units") << one(setupPassword) << QStringLiteral("🔐🔐🔐🔐abc")
                                                              << ok << QStringLiteral("Utilize pelo menos 8 caracteres.");
    QTest::newRow("set-up confirmation with trailing blank") << two(setupConfirmation) << QStringLiteral("segredo-12")
                                                             << QStringLiteral("segredo-12 ") << QStringLiteral("As palavras-passe não coincidem.");

    QTest::newRow("current password empty") << one(currentPassword) << QString() << ok << QStringLiteral("Indique a palavra-passe actual.");
    // For this rule the first value is the current password and the second the new one.
    QTest::newRow("new password short after trimming") << two(changedPassword) << QStringLiteral("antiga-123")
                                                       << QStringLiteral(" 1234567 ") << QStringLiteral("Use pelo menos 8 caracteres.");
    QTest::newRow("new password of seven characters in eleven units")
        << two(changedPassword) << QStringLiteral("antiga-123") << QStringLiteral("🔐🔐🔐🔐abc")
        << QStringLiteral("Use pelo menos 8 caracteres.");
    // Ten characters long, so the length rule is satisfied and the comparison with the current
    // password decides.
    QTest::newRow("new password equal to current") << two(changedPassword) << QStringLiteral("antiga-123")
                                                   << QStringLiteral("antiga-123")
                                                   << QStringLiteral("A nova palavra-passe deve ser diferente da actual.");
    // The length rule speaks first.
    QTest::newRow("short and equal") << two(changedPassword) << QStringLiteral("curta") << QStringLiteral("curta")
                                     << QStringLiteral("Use pelo menos 8 caracteres.");
    QTest::newRow("new confirmation differs") << two(changedConfirmation) << QStringLiteral("nova-senha-1")
                                              << QStringLiteral("nova-senha-2") << QStringLiteral("As palavras-passe não coincidem.");
}

void AuthFormRulesTest::rules()
{
    QFETCH(Rule, rule);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    // A rule that passes returns no value, which becomes the empty string here, so passes and
    // refusals go through one comparison.
    QCOMPARE(rule(first, second).value_or(QString()), message);
}

void AuthFormRulesTest::recoveryAddress_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("accepted");
    // The blanks around the address do not count against it.
    QTest::newRow("professional") << QStringLiteral(" ana@caixa.co.mz ") << true;
    QTest::newRow("no dot after at") << QStringLiteral("ana@caixa") << false;
    QTest::newRow("two at signs") << QStringLiteral("ana@b@caixa.co.mz") << false;
}

void AuthFormRulesTest::recoveryAddress()
{
    QFETCH(QString, email);
    QFETCH(bool, accepted);
    QCOMPARE(auth_form_rules::isRecoveryAddress(email), accepted);
}

// The rules work on strings alone, so no GUI application or display is needed.
QTEST_GUILESS_MAIN(AuthFormRulesTest)
#include "auth_form_rules_test.moc"
