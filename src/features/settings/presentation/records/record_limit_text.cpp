#include "features/settings/presentation/records/record_limit_text.h"

#include "features/settings/domain/setting_money_text.h"

// A workflow limit is an amount in meticais like the money settings: one
// reading for both.
QString recordLimitText(const Json &value)
{
    return settingMoneyText(value);
}

std::optional<Json> recordLimitValue(const QString &text)
{
    return settingMoneyValue(text);
}
