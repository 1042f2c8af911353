#pragma once

#include <QString>
#include <string>

// The collection paths the credit screens' controller reads, as it asks for
// them, and record identifiers in UUID form numbered by the test.
namespace credit_testing {

inline const QString kRequests = QStringLiteral("/requests?limit=100&offset=0");
inline const QString kLoans = QStringLiteral("/loans?limit=100&offset=0");
inline const QString kClients = QStringLiteral("/clients?limit=100&offset=0");
inline const QString kUsers = QStringLiteral("/users?limit=100&offset=0");
inline const QString kAccounts = QStringLiteral("/payment-accounts");
inline const QString kProducts = QStringLiteral("/products?limit=100&offset=0");

inline QString uuid(int number)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
}

inline std::string uuidText(int number)
{
    return uuid(number).toStdString();
}

} // namespace credit_testing
