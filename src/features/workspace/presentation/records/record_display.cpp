/*
 * Formats one field value for reading, choosing the form from the key and sometimes the value's
 * type. display tries its cases from top to bottom and the first match wins, so the order of the
 * tests is part of the behaviour. Where a formatter or label lookup has no answer, most branches
 * fall back to the value's plain text.
 */
#include "features/workspace/presentation/records/record_display.h"

#include "core/domain/formatters.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "core/domain/record_code.h"
#include "core/localization/status_labels.h"
#include "features/workspace/domain/role_labels.h"
#include "features/workspace/presentation/actions/payment_channels.h"
#include "features/workspace/presentation/actions/request_stages.h"

#include <QHash>

namespace {

bool isMoneyKey(const QString &key, const Json &value)
{
    if (key.endsWith(QStringLiteral("_cents")) || key.endsWith(QStringLiteral("Cents")))
        return true;
    // These two keys lack the cents suffix, so they count as money just when the value is a
    // number; a text under the same key stays text.
    return (key == QStringLiteral("debit") || key == QStringLiteral("credit")) && value.is_number();
}

bool isPhoneKey(const QString &key)
{
    return key == QStringLiteral("phone") || key == QStringLiteral("telephone") || key == QStringLiteral("contact")
        || key == QStringLiteral("mobile");
}

// 1250 -> "12.5%", 1200 -> "12.0%": a point and at least one decimal.
QString basisPoints(qint64 points)
{
    const bool negative = points < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose positive
    // counterpart does not fit in a qint64.
    const quint64 magnitude = negative ? quint64(0) - quint64(points) : quint64(points);
    QString text = QString::number(magnitude / 100) + u'.';
    const quint64 hundredths = magnitude % 100;
    // A trailing zero is dropped, otherwise both digits are kept with padding: 1250 leaves 50 and
    // gives "12.5%", 1205 leaves 5 and gives "12.05%", and -50 gives "-0.5%".
    if (hundredths % 10 == 0)
        text += QString::number(hundredths / 10);
    else
        text += QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + text + u'%';
}

} // namespace

std::optional<QString> paymentMethodLabel(const QString &method)
{
    for (const auto &[value, label] : paymentChannels()) {
        if (value == method)
            return label;
    }
    return std::nullopt;
}

QString display(const QString &key, const Json &value)
{
    const QString dash = QStringLiteral("—");
    if (value.is_null())
        return dash;
    // This comes before the key tests, so an id shows as a dash under any key.
    if (isUuid(value))
        return dash;
    const QString text = readValueText(value);
    if (isMoneyKey(key, value)) {
        // Money arrives as whole cents; anything else is shown as sent.
        try {
            return money(value);
        } catch (const std::exception &) {
            return text;
        }
    }
    if (isPhoneKey(key))
        return formatPhone(value);
    if (key == QStringLiteral("annual_rate_bps")) {
        if (const std::optional<qint64> points = readWhole(value))
            return basisPoints(*points);
        return text;
    }
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("Sim") : QStringLiteral("Não");
    if (key == QStringLiteral("stage"))
        return requestStageLabel(text).value_or(text);
    if (key == QStringLiteral("role")) {
        // An empty label means the role has none, and its code is shown instead.
        const QString label = roleLabel(text);
        return label.isEmpty() ? text : label;
    }
    if (key == QStringLiteral("method"))
        return paymentMethodLabel(text).value_or(text);
    if (key == QStringLiteral("status"))
        return statusLabel(value);
    if (key.endsWith(QStringLiteral("_at")) || key.endsWith(QStringLiteral("_date"))) {
        // The moment is moved to the computer's time zone first, so 23:00 UTC falls on the next
        // day at UTC+2. Text that does not parse is shown as it came.
        if (const std::optional<QDateTime> moment = readIsoMoment(text))
            return formatDate(moment->toLocalTime());
        return text;
    }
    return text;
}
