#pragma once

#include "server/auth/auth_outbox.h"

// The texts of the mails this service writes to the outbox.
namespace auth {

// The sender name when the institution has neither trade nor legal name.
QString defaultSenderName();

// The trade name, else the legal name, else "Orbalend" (blank counts as none).
QString senderNameOf(const QString &tradeName, const QString &legalName);

OutboxMessage recoveryMail(const QString &recipient, const QString &senderName, const QString &link);

// `inviteeName` may be blank.
OutboxMessage invitationMail(const QString &recipient, const QString &inviteeName, const QString &senderName,
                             const QString &organizationName, const QString &link);
// The invitation of an address whose account already has a password (or
// another institution's invitation): the address it names carries no token;
// the invitee signs in as always, or sets a password by recovery, and
// accepts from there.
OutboxMessage existingAccountInvitationMail(const QString &recipient, const QString &inviteeName,
                                            const QString &senderName, const QString &organizationName,
                                            const QString &address);

} // namespace auth
