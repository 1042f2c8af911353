#pragma once

#include <QString>
#include <QStringList>

#include "server/storage/sql_dialect.h"
#include "server/storage/text_fold.h"

// Accent- and case-insensitive "contains" search, the same on SQLite and
// PostgreSQL. Both sides are folded the same way (text_fold.h): the search
// text here, the stored text by the database — SQLite through our own SQL
// function orbalend_fold (the very same C++ fold), PostgreSQL through
// translate() over lower() with the accented capitals mapped as well.
namespace server {

// "%" + text with "\", "%" and "_" escaped by "\" + "%", for
// "LIKE ? ESCAPE '\'".
QString likeContainsPattern(const QString &foldedText);

// The SQL expression that folds `column` (an identifier from our own
// whitelist, never request text).
QString sqlFoldExpression(const QString &column, SqlDialect dialect);

// "(fold(c1) LIKE ? ESCAPE '\' OR fold(c2) LIKE ? ESCAPE '\' … OR id = ?)":
// the filter of a collection's q; binds the pattern once per column, then
// the raw search text for the exact id.
QString sqlSearchCondition(const QStringList &columns, const QString &idColumn, SqlDialect dialect);

} // namespace server
