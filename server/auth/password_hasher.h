#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Passwords are kept only as argon2id hashes in libsodium's self-describing
// text form ("$argon2id$v=19$m=…"), which carries its own salt and costs,
// so hashes made with other costs keep verifying.
namespace auth {

// The refusal text of a too-short password, shown to the user as it is.
QString weakPasswordMessage();

// The message when `password` is too weak (fewer than 8 characters once
// surrounding blanks are trimmed), nothing when it is acceptable.
std::optional<QString> passwordWeakness(const QString &password);

class PasswordHasher
{
public:
    struct Cost
    {
        unsigned long long operations;
        size_t memoryBytes;
    };
    // libsodium's interactive costs: the right ones for a sign-in.
    static Cost interactiveCost();
    // The library's floor; only for tests that create many users.
    static Cost minimumCost();

    explicit PasswordHasher(Cost cost = interactiveCost());

    // The password is hashed exactly as typed (UTF-8), blanks included.
    // Throws StateError when the machine lacks the memory for it.
    QByteArray hash(const QString &password) const;
    // False for a wrong password and for a hash that is not argon2 text.
    bool verify(const QString &password, const QByteArray &storedHash) const;

private:
    Cost m_cost;
};

} // namespace auth
