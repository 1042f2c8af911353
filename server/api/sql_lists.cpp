/*
 * Builds SQL texts whose number of placeholders follows the column list, so values must be bound
 * in column order.
 */
#include "server/api/sql_lists.h"

namespace server {

// A count of 0 gives empty text.
QString placeholderList(qsizetype count)
{
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks << u"?"_qs;
    return marks.join(u", "_qs);
}

QString insertStatement(const QString &table, const QStringList &columns)
{
    return u"INSERT INTO "_qs + table + u" ("_qs + columns.join(u", "_qs) + u") VALUES ("_qs
           + placeholderList(columns.size()) + u")"_qs;
}

} // namespace server
