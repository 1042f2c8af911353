#pragma once

#include "core/domain/json.h"

#include <QString>

namespace server {

class Transaction;

// The organisation's saved settings over the defaults: every key present,
// stored values as they were saved (a row that is no JSON keeps the default).
Json savedInstitutionSettings(Transaction &tx, const QString &organizationId);

} // namespace server
