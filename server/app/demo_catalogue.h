#pragma once

#include <QString>

// What a person trying the application finds in the demonstration
// institution: three credit products (a short tiered one counted in days, a
// monthly flat one, a declining-balance one), in meticais, and a handful
// of individual clients. Written in the caller's transaction.
namespace server {

class Transaction;

void createDemoCatalogue(Transaction &tx, const QString &organizationId, const QString &managerId,
                         const QString &managerName);

} // namespace server
