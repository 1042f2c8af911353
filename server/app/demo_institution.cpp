/*
 * Builds a complete demonstration institution in the caller's transaction: user accounts, the
 * organization, memberships, a cash account, the catalogue and an audit record. The order follows
 * the references between the rows, with the manager's account first because the organization names
 * its creator. The plain passwords leave only through the returned list.
 */
#include "server/app/demo_institution.h"

#include "server/api/audit_trail.h"
#include "server/app/demo_catalogue.h"
#include "server/auth/auth_store.h"
#include "server/http/request_id.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QRandomGenerator>

namespace server {

// Draws each character independently. A length of zero or less gives an empty password.
QString randomPassword(int length)
{
    // I, O, l, 0 and 1 are left out because they are easily confused when a password is copied by
    // hand. The 57 characters left give about 5.8 bits each, so 20 of them give about 116.
    static const QString alphabet = u"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"_qs;
    QString password;
    // bounded() excludes its argument, so the index runs from 0 to 56.
    for (int i = 0; i < length; ++i)
        password += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return password;
}

std::vector<DemoUser> createDemoInstitution(Transaction &tx, const auth::AuthStore &auth)
{
    const QString now = utcNowText();
    const QString organizationId = QString::fromStdString(newUuid());
    // The first 8 hexadecimal digits of a fresh UUID tell one demonstration slug from another.
    const QString slug = u"demo-"_qs + QString::fromStdString(newUuid()).left(8);
    const QString organizationName = u"Instituição de Demonstração"_qs;

    struct Member
    {
        const char16_t *role;
        const char16_t *name;
        const char16_t *email;
    };
    // The manager must stay first: the loop makes the first member the organization's creator, and
    // members[0] is named as the author further down.
    const Member members[] = {
        {u"manager", u"Gestor de Demonstração", u"gestor@demo.orbalend.test"},
        {u"analyst", u"Analista de Demonstração", u"analista@demo.orbalend.test"},
        {u"operator", u"Operador de Demonstração", u"operador@demo.orbalend.test"},
    };

    std::vector<DemoUser> users;
    QString managerId;
    for (const Member &member : members) {
        DemoUser user{QString::fromUtf16(member.role), QString::fromUtf16(member.email), randomPassword()};
        const auth::AuthUser account = auth.users.createWithPassword(tx, user.email, QString::fromUtf16(member.name),
                                                                     user.password);
        // True only in the first round. The organization can't be inserted earlier, as it needs
        // the creator's account id, nor later, as the membership just below refers to it.
        if (managerId.isEmpty()) {
            managerId = account.id;
            tx.exec(u"INSERT INTO organizations (id, name, slug, created_by, created_at, updated_at, version) "
                    "VALUES (?, ?, ?, ?, ?, ?, 1)"_qs,
                    {organizationId, organizationName, slug, managerId, now, now});
        }
        tx.exec(u"INSERT INTO memberships (id, organization_id, user_id, name, email, role, status, activated_at, "
                "created_at, updated_at, version) VALUES (?, ?, ?, ?, ?, ?, 'active', ?, ?, ?, 1)"_qs,
                {QString::fromStdString(newUuid()), organizationId, account.id, QString::fromUtf16(member.name),
                 account.email, user.role, now, now, now});
        // Moved last, because the membership insert still reads user.role.
        users.push_back(std::move(user));
    }
    // The cash the institution opens with (250 000,00 MT): what a later
    // ledger reads as the account's opening entry.
    const qint64 openingCents = 25'000'000;
    // Opening balance and current balance start equal, as no movement exists yet.
    tx.exec(u"INSERT INTO accounts (id, organization_id, code, name, type, currency, opening_balance_cents, "
            "balance_cents, active, status, created_at, updated_at, version) "
            "VALUES (?, ?, 'CX-SED', 'Caixa principal', 'Caixa', 'MZN', ?, ?, TRUE, 'active', ?, ?, 1)"_qs,
            {QString::fromStdString(newUuid()), organizationId, openingCents, openingCents, now, now});
    createDemoCatalogue(tx, organizationId, managerId, QString::fromUtf16(members[0].name));
    writeAudit(tx, AuditEntry{organizationId, u"organization.bootstrap"_qs, managerId, QString::fromUtf16(members[0].name),
                              organizationId, slug, Json::object(), organizationName});
    return users;
}

} // namespace server
