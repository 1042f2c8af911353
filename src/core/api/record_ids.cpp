/*
 * Matches ids against one pattern, built on first use; the \A and \z anchors, unlike $, also
 * refuse a trailing line break.
 */
#include "core/api/record_ids.h"

#include "core/domain/errors.h"

#include <QRegularExpression>

bool isRecordId(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\A[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\z"));
    return pattern.match(text).hasMatch();
}

void requireRecordId(const QString &id, const QString &message)
{
    if (!isRecordId(id))
        throw ApiFailure(message, 0);
}
