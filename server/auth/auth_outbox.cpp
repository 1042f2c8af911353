/*
 * Writes mails to the auth_outbox table and reads them back as OutboxMessage values, within the
 * caller's transaction. Recipients pass through normalizedEmail both when stored and when looked
 * up, so the two sides compare alike. Both queries share one column list and one row conversion.
 */
#include "server/auth/auth_outbox.h"

#include "server/storage/utc_time.h"
#include "server/auth/auth_user.h"
#include "server/storage/transaction.h"

#include <QUuid>

namespace auth {

namespace {

// The trailing space matters, since callers append WHERE or ORDER BY directly. messagesOf reads
// these columns by name, so a column dropped here must be dropped there as well.
const QString kSelectMessages = QStringLiteral(
    "SELECT id, recipient, sender_name, subject, body, link, kind, created_at FROM auth_outbox ");

std::vector<OutboxMessage> messagesOf(const std::vector<server::SqlRow> &rows)
{
    std::vector<OutboxMessage> messages;
    messages.reserve(rows.size());
    for (const server::SqlRow &row : rows) {
        OutboxMessage message;
        message.id = row.text(QStringLiteral("id"));
        message.recipient = row.text(QStringLiteral("recipient"));
        message.senderName = row.text(QStringLiteral("sender_name"));
        message.subject = row.text(QStringLiteral("subject"));
        message.body = row.text(QStringLiteral("body"));
        message.link = row.text(QStringLiteral("link"));
        message.kind = row.text(QStringLiteral("kind"));
        message.createdAt = server::parseUtcText(row.text(QStringLiteral("created_at")));
        messages.push_back(std::move(message));
    }
    return messages;
}

} // namespace

AuthOutbox::AuthOutbox(const AuthClock &clock)
    : m_clock(clock)
{
}

// The message is taken by value, so the caller's own copy stays without an id. Use the returned
// one: it has the id, the instant and the normalised recipient, and any id or instant passed in is
// overwritten.
OutboxMessage AuthOutbox::add(server::Transaction &tx, OutboxMessage message) const
{
    message.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    message.createdAt = m_clock.now();
    message.recipient = normalizedEmail(message.recipient);
    // Values are bound by position and must keep the order of the column list.
    tx.exec(QStringLiteral("INSERT INTO auth_outbox (id, recipient, sender_name, subject, body, link, kind, "
                           "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {message.id, boundText(message.recipient), boundText(message.senderName), boundText(message.subject),
             boundText(message.body), boundText(message.link), boundText(message.kind),
             server::utcText(message.createdAt)});
    return message;
}

std::vector<OutboxMessage> AuthOutbox::forRecipient(server::Transaction &tx, const QString &recipient) const
{
    // The id settles ties: two mails created in the same millisecond always come back in the same
    // order, though not necessarily the order of writing, as ids are random.
    return messagesOf(tx.all(kSelectMessages + u"WHERE recipient = ? ORDER BY created_at, id",
                             {normalizedEmail(recipient)}));
}

std::vector<OutboxMessage> AuthOutbox::all(server::Transaction &tx) const
{
    // There is no limit, so the whole table is loaded into memory.
    return messagesOf(tx.all(kSelectMessages + u"ORDER BY created_at, id"));
}

} // namespace auth
