#pragma once

#include <QString>

// The fold that makes searches case- and accent-insensitive: lower case,
// then á à â ã ä → a, é è ê ë → e, í ì î ï → i, ó ò ô õ ö → o,
// ú ù û ü → u, ç → c. The same function folds the search text and, inside
// SQLite, the stored text (as the SQL function orbalend_fold), so both sides
// always agree.
namespace server {

QString foldForSearch(const QString &text);

// The accented letters the fold maps and, position by position, what each
// becomes (for PostgreSQL's translate()).
const QString &foldedFrom();
const QString &foldedTo();

} // namespace server
