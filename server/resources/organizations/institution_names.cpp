/*
 * Finds the name an institution's mails are sent under, from settings kept as JSON text. A user is
 * first resolved to a membership, whose organisation then supplies the two candidate names for
 * auth::senderNameOf.
 */
#include "server/resources/organizations/institution_names.h"

#include "core/domain/json.h"
#include "server/api/caller_resolver.h"
#include "server/auth/auth_mail.h"
#include "server/storage/transaction.h"

namespace server {

namespace {

QString settingText(Transaction &tx, const QString &organizationId, const QString &key)
{
    const std::optional<SqlRow> row = tx.one(
        u"SELECT value_json FROM organization_settings WHERE organization_id = ? AND key = ?"_qs, {organizationId, key});
    if (!row)
        return {};
    // Parsing without exceptions turns malformed JSON into a value that is not a string, so it
    // ends as an empty text, just like a missing row.
    const Json value = Json::parse(row->text(u"value_json"_qs).toStdString(), nullptr, false);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

} // namespace

QString institutionSenderName(Transaction &tx, const QString &organizationId)
{
    return auth::senderNameOf(settingText(tx, organizationId, u"tradeName"_qs),
                              settingText(tx, organizationId, u"legalName"_qs));
}

QString senderNameOfUser(Transaction &tx, const QString &userId)
{
    const std::optional<Membership> membership = resolveMembership(tx, userId, true);
    // A user who resolves to no membership gets the default name.
    return membership ? institutionSenderName(tx, membership->organizationId) : auth::defaultSenderName();
}

} // namespace server
