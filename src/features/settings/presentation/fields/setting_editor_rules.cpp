#include "features/settings/presentation/fields/setting_editor_rules.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "features/settings/domain/setting_validation.h"

#include <cmath>

namespace {

// A whole number as an integer, any other finite number as it is.
Json numberValue(double number)
{
    constexpr double limit = 9007199254740992.0;   // 2^53: beyond it a double holds no fraction anyway
    if (std::fmod(number, 1.0) == 0.0 && std::fabs(number) <= limit)
        return Json(static_cast<qint64>(number));
    return Json(number);
}

// A plain decimal number (dot as decimal point), read as records are read.
std::optional<double> plainNumber(const QString &text)
{
    return readNumber(toJson(text));
}

} // namespace

SettingEditorKind settingEditorKind(const SettingField &field)
{
    if (field.isBoolean())
        return SettingEditorKind::switchRow;
    if (!field.options.isEmpty())
        return SettingEditorKind::dropdown;
    if (field.date)
        return SettingEditorKind::date;
    if (field.key == u"sidebarIconColors")
        return SettingEditorKind::iconColors;
    if (field.key.endsWith(QStringLiteral("Color")))
        return SettingEditorKind::color;
    return SettingEditorKind::text;
}

QString settingEditorLabel(const SettingField &field)
{
    switch (settingEditorKind(field)) {
    case SettingEditorKind::text:
    case SettingEditorKind::color:
    case SettingEditorKind::date:
        return field.required ? field.label + QStringLiteral(" *") : field.label;
    case SettingEditorKind::switchRow:
    case SettingEditorKind::dropdown:
    case SettingEditorKind::iconColors:
        break;
    }
    return field.label;
}

bool isMultiLineSettingKey(const QString &key)
{
    return key == u"legalText" || key == u"documentNotes" || key == u"requiredDocuments" || key == u"eligibility"
        || key == u"creditStates";
}

int settingsGridColumns(int width)
{
    if (width >= 850)
        return 3;
    if (width >= 500)
        return 2;
    return 1;
}

QString settingMoneyText(const Json &value)
{
    const QString text = settingValueText(value);
    const std::optional<double> number = plainNumber(text);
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
    return numberValue(*number);
}

QString settingEditorText(const SettingField &field, const Json &value)
{
    return field.money ? settingMoneyText(value) : settingValueText(value);
}

Json typedSettingValue(const SettingField &field, const QString &text)
{
    if (field.money)
        return settingMoneyValue(text).value_or(Json(text.toStdString()));
    if (field.isNumber()) {
        QString number = text.trimmed();
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        if (const std::optional<qint64> integer = readWhole(toJson(number)))
            return Json(*integer);
        if (const std::optional<double> fraction = plainNumber(number))
            return Json(*fraction);
        return Json(text.toStdString());
    }
    return Json(text.toStdString());
}
