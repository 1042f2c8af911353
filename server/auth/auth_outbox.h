#pragma once

#include "server/auth/auth_clock.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace server {
class Transaction;
}

namespace auth {

// A mail this installation would send (no mail leaves the server: the
// outbox is read with `orbalend-server outbox` or, in tests, the test-only
// route). The body holds the link, as a mail must; the link is therefore
// never written to a log.
struct OutboxMessage
{
    QString id;           // set by AuthOutbox::add
    QString recipient;
    QString senderName;   // the institution's trade name, else its legal name, else "Orbalend"
    QString subject;
    QString body;         // Portuguese, plain text
    QString link;
    QString kind;         // "recovery" or "invite"
    QDateTime createdAt;  // set by AuthOutbox::add
};

// The auth_outbox table.
class AuthOutbox
{
public:
    // Not owned; must outlive this object.
    explicit AuthOutbox(const AuthClock &clock);

    // Stores the message with a new id and the current instant; answers it.
    OutboxMessage add(server::Transaction &tx, OutboxMessage message) const;
    // Oldest first; the recipient is compared as a normalised e-mail.
    std::vector<OutboxMessage> forRecipient(server::Transaction &tx, const QString &recipient) const;
    std::vector<OutboxMessage> all(server::Transaction &tx) const;

private:
    const AuthClock &m_clock;
};

} // namespace auth
