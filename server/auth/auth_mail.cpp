/*
 * Composes the Portuguese plain-text mails as OutboxMessage values. These functions only fill in
 * text: the id and the creation instant stay unset until AuthOutbox::add stores the message. Both
 * invitations go through invitation(), which fixes their kind, subject, greeting and close, and
 * they differ in the paragraph that tells the invitee what to do. The sender name is taken as
 * given and also signs the body.
 */
#include "server/auth/auth_mail.h"

namespace auth {

namespace {

QString greeting(const QString &name)
{
    // " Ana " gives "Olá Ana," and a name made only of spaces gives "Olá,", with no gap before the
    // comma.
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Olá,") : QStringLiteral("Olá %1,").arg(trimmed);
}

} // namespace

QString defaultSenderName()
{
    return QStringLiteral("Orbalend");
}

QString senderNameOf(const QString &tradeName, const QString &legalName)
{
    // The trimmed text is both tested and returned: a trade name of spaces with the legal name "
    // Alfa " gives "Alfa".
    if (!tradeName.trimmed().isEmpty())
        return tradeName.trimmed();
    if (!legalName.trimmed().isEmpty())
        return legalName.trimmed();
    return defaultSenderName();
}

OutboxMessage recoveryMail(const QString &recipient, const QString &senderName, const QString &link)
{
    OutboxMessage message;
    message.recipient = recipient;
    message.senderName = senderName;
    message.kind = QStringLiteral("recovery");
    message.link = link;
    message.subject = QStringLiteral("Recuperação da palavra-passe");
    // arg() is applied only to the sentence holding %1, and the link is joined on afterwards. A
    // percent-encoded link contains sequences such as %3A or %26, which a later arg() over the
    // whole body could take for place markers. The hour named here is fixed text, so it must be
    // changed together with the recovery validity in linkValidity().
    message.body = greeting(QString()) + u"\n\n"
        + QStringLiteral("Recebemos um pedido para definir uma nova palavra-passe para o acesso de %1.").arg(recipient)
        + u"\n\n"
        + QStringLiteral("Para escolher a nova palavra-passe, abra o endereço abaixo. "
                         "O endereço é válido durante 1 hora e só pode ser usado uma vez.")
        + u"\n\n" + link + u"\n\n"
        + QStringLiteral("Se não fez este pedido, ignore esta mensagem: a sua palavra-passe actual continua válida.")
        + u"\n\n" + senderName + u'\n';
    return message;
}

namespace {

// Both invitations: the same greeting, subject and close; `howToAccept`
// says what the invitee does with `address`.
OutboxMessage invitation(const QString &recipient, const QString &inviteeName, const QString &senderName,
                         const QString &organizationName, const QString &address, const QString &howToAccept)
{
    OutboxMessage message;
    message.recipient = recipient;
    message.senderName = senderName;
    message.kind = QStringLiteral("invite");
    message.link = address;
    message.subject = QStringLiteral("Convite para aceder a %1").arg(organizationName);
    // As in recoveryMail, the address is concatenated and never passes through arg(), and the
    // organization name is filled in only within its own sentence.
    message.body = greeting(inviteeName) + u"\n\n"
        + QStringLiteral("Foi convidado para aceder ao sistema de gestão de crédito de %1.").arg(organizationName)
        + u"\n\n" + howToAccept + u"\n\n" + address + u"\n\n"
        + QStringLiteral("Se não esperava este convite, ignore esta mensagem.") + u"\n\n" + senderName + u'\n';
    return message;
}

} // namespace

OutboxMessage invitationMail(const QString &recipient, const QString &inviteeName, const QString &senderName,
                             const QString &organizationName, const QString &link)
{
    // The 7 days are fixed text too and must agree with the invitation validity that
    // AuthLinks::issue applies.
    return invitation(recipient, inviteeName, senderName, organizationName, link,
                      QStringLiteral("Para aceitar o convite e definir a sua palavra-passe, abra o endereço abaixo. "
                                     "O endereço é válido durante 7 dias e só pode ser usado uma vez."));
}

OutboxMessage existingAccountInvitationMail(const QString &recipient, const QString &inviteeName,
                                            const QString &senderName, const QString &organizationName,
                                            const QString &address)
{
    // This mail is also stored with kind "invite", so the kind alone does not tell the two
    // invitations apart. No validity is mentioned, because the address carries no token that could
    // expire.
    return invitation(recipient, inviteeName, senderName, organizationName, address,
                      QStringLiteral("Já tem uma conta com este email: para aceitar o convite, entre no sistema com o "
                                     "seu email e a sua palavra-passe de sempre. Se ainda não escolheu uma "
                                     "palavra-passe, use a opção de recuperar a palavra-passe no ecrã de entrada."));
}

} // namespace auth
