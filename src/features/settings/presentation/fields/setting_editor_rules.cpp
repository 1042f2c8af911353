#include "features/settings/presentation/fields/setting_editor_rules.h"

#include "core/domain/json_reading.h"
#include "features/settings/domain/setting_validation.h"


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
        if (const std::optional<double> fraction = readNumber(toJson(number)))
            return Json(*fraction);
        return Json(text.toStdString());
    }
    return Json(text.toStdString());
}
