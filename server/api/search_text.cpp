/*
 * Builds the SQL text and the LIKE pattern of a folded search; the caller folds the search text
 * before making the pattern.
 */
#include "server/api/search_text.h"

namespace server {

QString likeContainsPattern(const QString &foldedText)
{
    QString escaped;
    escaped.reserve(foldedText.size() + 2);
    escaped += u'%';
    for (const QChar c : foldedText) {
        // Wildcards typed by a user have to match themselves: 5% becomes %5\%%.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    escaped += u'%';
    return escaped;
}

QString sqlFoldExpression(const QString &column, SqlDialect dialect)
{
    if (dialect == SqlDialect::Sqlite)
        return u"orbalend_fold("_qs + column + u")"_qs;
    // COALESCE makes a NULL column compare as empty text.
    return u"translate(lower(COALESCE(CAST("_qs + column + u" AS TEXT), '')), '"_qs + foldedFrom() + u"', '"_qs
        + foldedTo() + u"')"_qs;
}

QString sqlSearchCondition(const QStringList &columns, const QString &idColumn, SqlDialect dialect)
{
    QStringList alternatives;
    for (const QString &column : columns)
        alternatives << sqlFoldExpression(column, dialect) + u" LIKE ? ESCAPE '\\'"_qs;
    // Two columns therefore bind three values: pattern, pattern, id.
    alternatives << idColumn + u" = ?"_qs;
    return u"("_qs + alternatives.join(u" OR "_qs) + u")"_qs;
}

} // namespace server
