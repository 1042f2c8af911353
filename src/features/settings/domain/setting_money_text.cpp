/*
 * Converts money between the settings map and an amount input. Going out, a stored 1234.5 becomes
 * 123450 cents and then 1.234,50, and a text that cannot become cents passes through unchanged;
 * coming back, the typed amount becomes a JSON number.
 */
#include "features/settings/domain/setting_money_text.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "features/settings/domain/setting_validation.h"

#include <cmath>

QString settingMoneyText(const Json &value)
{
    const QString text = settingValueText(value);
    const std::optional<double> number = readNumber(toJson(text));
    if (!number)
        return text;
    const std::optional<qint64> cents = roundedCents(*number);
    return cents ? moneyAmount(*cents) : text;
}

std::optional<Json> settingMoneyValue(const QString &text)
{
    const std::optional<double> number = moneyValue(text);
    if (!number)
        return std::nullopt;
    // 2^53: beyond it a double holds no fraction, and every such whole
    // number still fits an integer.
    constexpr double exactLimit = 9007199254740992.0;
    // 50000.5 leaves a remainder of 0.5 and stays a double. The size test also guards the cast,
    // which is undefined for a double outside the range of qint64.
    if (std::fmod(*number, 1.0) == 0.0 && std::fabs(*number) <= exactLimit)
        return Json(qint64(*number));
    return Json(*number);
}
