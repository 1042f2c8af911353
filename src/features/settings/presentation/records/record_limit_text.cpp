#include "features/settings/presentation/records/record_limit_text.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "features/settings/domain/setting_validation.h"

#include <cmath>
#include <limits>

QString recordLimitText(const Json &value)
{
    const QString text = settingValueText(value);
    const std::optional<double> number = readNumber(toJson(text));
    if (!number)
        return text;
    const std::optional<qint64> cents = roundedCents(*number);
    return cents ? moneyAmount(*cents) : text;
}

std::optional<Json> recordLimitValue(const QString &text)
{
    const std::optional<double> number = moneyValue(text);
    if (!number)
        return std::nullopt;
    // Whole amounts stay integers, so 50.000,00 is stored as 50000, not 50000.0.
    if (std::fmod(*number, 1.0) == 0.0 && std::abs(*number) < double(std::numeric_limits<qint64>::max()))
        return Json(qint64(*number));
    return Json(*number);
}
