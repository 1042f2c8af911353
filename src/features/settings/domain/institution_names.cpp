/*
 * Picks the institution's name from a settings map by trying two keys in opposite orders, with the
 * document name falling back to the message name.
 */
#include "features/settings/domain/institution_names.h"

#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/setting_validation.h"

#include "core/domain/json_reading.h"

namespace {

QString trimmedSetting(const Json &settings, std::string_view key)
{
    return settingValueText(fieldOf(settings, key)).trimmed();
}

} // namespace

QString institutionDocumentName(const Json &settings)
{
    for (const std::string_view key : {std::string_view("legalName"), std::string_view("tradeName")}) {
        const QString name = trimmedSetting(settings, key);
        if (!name.isEmpty() && name != QString::fromUtf8(kPlaceholderLegalName))
            return name;
    }
    // With tradeName blank and legalName still the placeholder, this returns the placeholder after
    // all; the product name needs both blank.
    return institutionEmailSenderName(settings);
}

QString institutionEmailSenderName(const Json &settings)
{
    for (const std::string_view key : {std::string_view("tradeName"), std::string_view("legalName")}) {
        const QString name = trimmedSetting(settings, key);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Orbalend");
}
