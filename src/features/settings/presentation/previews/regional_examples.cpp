/*
 * Builds the regional samples from a draft. The date and amount are fixed texts picked by a
 * setting, not the output of a formatter, so a further format needs its own text here.
 */
#include "features/settings/presentation/previews/regional_examples.h"

#include "app/brand/brand_from_settings.h"
#include "core/domain/json_reading.h"

namespace {

// The type is checked first because get_ref throws on a value that is not a string.
bool isText(const Json &draft, std::string_view key, const QString &expected)
{
    const Json &value = fieldOf(draft, key);
    return value.is_string() && fromJsonText(value.get_ref<const std::string &>()) == expected;
}

} // namespace

QList<FormatExample> regionalFormatExamples(const Json &draft)
{
    // Any other stored format, or none, gives the year-first sample.
    const bool dayFirst = isText(draft, "dateFormat", QStringLiteral("dd/MM/yyyy"));
    const bool comma = isText(draft, "decimalSeparator", QStringLiteral("Vírgula"));
    return {
        {QStringLiteral("Data"), dayFirst ? QStringLiteral("20/09/2026") : QStringLiteral("2026-09-20")},
        {QStringLiteral("Valor monetário"),
         (comma ? QStringLiteral("25.000,50") : QStringLiteral("25,000.50")) + QLatin1Char(' ')
             + settingText(draft, "currency")},
        // A mobile number of a Mozambican network, grouped two, three, four.
        {QStringLiteral("Telefone"), settingText(draft, "phonePrefix") + QStringLiteral(" 84 321 5678")},
        {QStringLiteral("Fuso horário"), settingText(draft, "timezone")},
    };
}
