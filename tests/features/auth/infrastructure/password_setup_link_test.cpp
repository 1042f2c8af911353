/*
 * Fixes which callback addresses count as password set-up links. Each row pairs an address with
 * the expected answer, and one slot passes it to isPasswordSetupUri(), a static call that needs
 * neither a client nor a session. The place of a parameter matters as much as its value.
 */
#include "features/auth/infrastructure/supabase_auth_gateway.h"

#include <QTest>

class PasswordSetupLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void recognises_data();
    void recognises();
};

void PasswordSetupLinkTest::recognises_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("setup");
    const auto row = [](const char *name, const char *address, bool setup) {
        QTest::newRow(name) << QString::fromUtf8(address) << setup;
    };
    row("fragment with access token", "orbalend://auth-callback#access_token=a&refresh_token=b&type=recovery", true);
    // The token is enough without a type, as the address may carry nothing else.
    row("fragment access token alone", "orbalend://auth-callback#access_token=a", true);
    row("fragment type recovery", "orbalend://auth-callback#type=recovery", true);
    row("fragment type invite", "orbalend://auth-callback#type=invite", true);
    row("query type recovery", "orbalend://auth-callback?type=recovery", true);
    row("query auth_action invite", "orbalend://open?auth_action=invite", true);
    // A code counts in the query; the same code in the fragment, further down, does not.
    row("query code", "orbalend://auth-callback?code=1234", true);
    // The query's type wins over the fragment's.
    row("query type signup hides fragment type", "orbalend://x?type=signup#type=recovery", false);
    row("fragment type signup", "orbalend://auth-callback#type=signup", false);
    // A failed link carries no token, code or type, so it must not open the password set-up.
    row("fragment with an error only", "orbalend://auth-callback#error=access_denied&error_code=otp_expired", false);
    row("code in the fragment", "orbalend://auth-callback#code=1234", false);
    row("auth_action other", "orbalend://open?auth_action=login", false);
    row("plain address", "orbalend://", false);
    row("empty", "", false);
}

void PasswordSetupLinkTest::recognises()
{
    QFETCH(QString, address);
    QFETCH(bool, setup);
    QCOMPARE(SupabaseAuthGateway::isPasswordSetupUri(QUrl(address)), setup);
}

QTEST_GUILESS_MAIN(PasswordSetupLinkTest)
#include "password_setup_link_test.moc"
