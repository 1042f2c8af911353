#pragma once

#include <QString>
#include <vector>

namespace auth {
class AuthStore;
}

namespace server {

class Transaction;

struct DemoUser
{
    QString role;       // "manager", "analyst", "operator"
    QString email;
    QString password;   // shown once by `init`, stored only as a hash
};

// A demonstration institution with a manager, an analyst and an operator,
// each with a fresh random password, the institution's main cash account
// with its opening balance, and the demo catalogue (demo_catalogue.h); in
// the caller's transaction.
std::vector<DemoUser> createDemoInstitution(Transaction &tx, const auth::AuthStore &auth);

// A random password of `length` letters and digits from the system's
// secure source.
QString randomPassword(int length = 20);

} // namespace server
