/*
 * Finds UUIDs in server objects whose shape varies, and takes the rows out of list answers.
 * creditRecordIdentifier calls itself on nested objects and accepts a candidate only when
 * isCreditUuid does; creditClientIdentifier is the same search with a fixed key list.
 */
#include "features/credit/domain/credit_identifiers.h"

#include "core/domain/json_reading.h"

#include <QRegularExpression>

bool isCreditUuid(const QString &text)
{
    // Compiled once and reused. `\z` ends the match at the very end of the text, where `$` would
    // also allow a final line break.
    static const QRegularExpression pattern(QStringLiteral(
        "\\A[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\z"));
    return pattern.match(text).hasMatch();
}

QStringList defaultCreditIdentifierKeys()
{
    return {QStringLiteral("accountId"), QStringLiteral("account_id"), QStringLiteral("uuid"),
            QStringLiteral("value"), QStringLiteral("id")};
}

QString creditRecordIdentifier(const Json &object, const QStringList &keys)
{
    if (!object.is_object())
        return {};
    // Listed keys come before any nested object: with the default keys, a numeric "id" beside a
    // "client" object holding a "uuid" gives the client's UUID, found by the second loop.
    for (const QString &key : keys) {
        const Json &value = fieldOf(object, key.toStdString());
        const QString candidate =
            value.is_object() ? creditRecordIdentifier(value, keys) : readValueText(value).trimmed();
        if (isCreditUuid(candidate))
            return candidate;
    }
    for (const auto &[key, value] : object.items()) {
        if (!value.is_object())
            continue;
        const QString candidate = creditRecordIdentifier(value, keys);
        if (isCreditUuid(candidate))
            return candidate;
    }
    return {};
}

QString creditClientIdentifier(const Json &object)
{
    return creditRecordIdentifier(object, {QStringLiteral("client_id"), QStringLiteral("clientId"),
                                           QStringLiteral("uuid"), QStringLiteral("id")});
}

std::vector<Json> responseRows(const Json &answer)
{
    if (answer.is_array())
        return readObjects(answer);
    if (answer.is_object()) {
        const Json &data = fieldOf(answer, "data");
        if (data.is_array())
            return readObjects(data);
    }
    return {};
}
