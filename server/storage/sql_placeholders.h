#pragma once

#include <QString>

// PostgreSQL numbers its placeholders: "?" outside quoted texts and names
// becomes $1, $2, … in order. Done once per statement text (the statement
// cache keeps the result).
namespace server {

QString numberedPlaceholders(const QString &sql);

} // namespace server
