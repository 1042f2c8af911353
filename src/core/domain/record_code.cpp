/*
 * Tries candidate keys in order, turning each value into trimmed text and passing over what is no
 * readable code.
 */
#include "core/domain/record_code.h"

#include "core/domain/json_reading.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &uuidPattern()
{
    // Compiled once, on first use. The \A and \z anchors tie the match to the whole text, so a
    // UUID inside a longer code does not count.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return fromJsonText(value.get_ref<const std::string &>());
    return readValueText(value);
}

} // namespace

bool isUuid(const QString &text)
{
    return uuidPattern().match(text.trimmed()).hasMatch();
}

bool isUuid(const Json &value)
{
    return isUuid(textForm(value));
}

QStringList defaultRecordCodeKeys()
{
    return {QStringLiteral("code"), QStringLiteral("contract_number"), QStringLiteral("number"),
            QStringLiteral("reference")};
}

QString recordCode(const Json &record, const QStringList &keys, const QString &fallback)
{
    for (const QString &key : keys) {
        // Key order is priority: with a UUID under "code" and 17 under "number", the result is
        // "17".
        const QString code = textForm(fieldOf(record, key.toStdString())).trimmed();
        if (code.isEmpty() || code == QLatin1String("null") || isUuid(code))
            continue;
        return code;
    }
    return fallback;
}
