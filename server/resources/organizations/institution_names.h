#pragma once

#include <QString>

namespace server {

class Transaction;

// The name mails are sent under: the institution's settings "tradeName",
// else "legalName", else "Orbalend".
QString institutionSenderName(Transaction &tx, const QString &organizationId);
// The same for a user's current organisation (recovery mails).
QString senderNameOfUser(Transaction &tx, const QString &userId);

} // namespace server
