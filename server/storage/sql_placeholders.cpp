/*
 * Rewrites "?" placeholders into PostgreSQL's $n in one pass: a = ? AND b = '?' becomes a = $1 AND
 * b = '?'.
 */
#include "server/storage/sql_placeholders.h"

namespace server {

QString numberedPlaceholders(const QString &sql)
{
    QString result;
    result.reserve(sql.size() + 16);
    int next = 1;
    QChar quote;   // inside '…' or "…" while set
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            // A doubled quote closes and reopens at once, so 'it''s ?' stays untouched.
            if (c == quote)
                quote = QChar();
            result += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            result += c;
        } else if (c == u'?') {
            result += u'$' + QString::number(next++);
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace server
