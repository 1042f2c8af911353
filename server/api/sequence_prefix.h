#pragma once

#include <QString>

// The code prefix an organisation numbers a kind of document with: the
// `prefix` of its row in the settings list `sequences` (row `document`
// "Cliente", "Pedido", …), else the default. A prefix that is not 1 to 12
// letters or digits is ignored, so no code ever carries a stray character.
namespace server {

class Transaction;

QString sequencePrefix(Transaction &tx, const QString &organizationId, const QString &document,
                       const QString &fallback);

} // namespace server
