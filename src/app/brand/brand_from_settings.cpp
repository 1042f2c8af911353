/*
 * Translates the JSON settings object into typed values for the brand, the theme mode and the
 * locale. Fields are looked up by key and converted by small readers that replace unusable values
 * with defaults, so one bad setting does not spoil the rest. Absence is treated in two ways: plain
 * text settings turn it into the word "null", while settings with a default or an optional result
 * test for it first. Percentages are divided by 100 to become factors, and some of them are also
 * clamped here.
 */
#include "app/brand/brand_from_settings.h"

#include "app/brand/brand_color.h"
#include "core/domain/json_reading.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

// Strings are returned without JSON quotes. Null becomes the word "null", so a caller that must
// tell absence apart has to test is_null() beforehand, as textOr() does.
QString valueText(const Json &value)
{
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_string())
        return fromJsonText(value.get_ref<const std::string &>());
    return readValueText(value, QStringLiteral("null"));
}

bool isText(const Json &value, QLatin1String expected)
{
    return value.is_string() && fromJsonText(value.get_ref<const std::string &>()) == QString(expected);
}

// Takes a QString for words with accents, whose UTF-8 bytes in the source a QLatin1String would
// misread.
bool isText(const Json &value, const QString &expected)
{
    return value.is_string() && fromJsonText(value.get_ref<const std::string &>()) == expected;
}

// The text form, or `whenAbsent` for an absent or null value.
QString textOr(const Json &settings, std::string_view key, const QString &whenAbsent)
{
    const Json &value = fieldOf(settings, key);
    return value.is_null() ? whenAbsent : valueText(value);
}

// A setting's number, or `fallback` when it does not read as one. Non-finite
// values are refused, so a corrupt setting never reaches a scale factor.
double settingNumber(const Json &settings, std::string_view key, double fallback)
{
    return readNumber(fieldOf(settings, key)).value_or(fallback);
}

// An absent colour arrives as the text "null", which is neither a whole number nor hexadecimal
// digits, so parseBrandColor() returns the fallback.
QColor settingColor(const Json &settings, std::string_view key, QRgb fallback)
{
    return parseBrandColor(settingText(settings, key), QColor::fromRgba(fallback));
}

// Exactly "#" and six hexadecimal digits after trimming, else no colour.
std::optional<QColor> strictHexColor(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern has already proved six hexadecimal digits, so the conversion needs no success
    // flag. The alpha is forced to opaque: "#00ff00" gives 0xFF00FF00.
    return QColor::fromRgba(0xFF000000u | trimmed.mid(1).toUInt(nullptr, 16));
}

// "Início=#FF0000; Cobranças = #00ff00": the key before the first "=", the
// colour after the last one; a later piece for the same key wins.
QMap<QString, QColor> iconColorList(const QString &text)
{
    QMap<QString, QColor> colors;
    // A bad piece is skipped without affecting its neighbours. The empty piece after a trailing
    // ";" has no "=" and drops out the same way.
    for (const QString &piece : text.split(QLatin1Char(';'))) {
        const qsizetype firstEquals = piece.indexOf(QLatin1Char('='));
        if (firstEquals < 0)
            continue;
        const qsizetype lastEquals = piece.lastIndexOf(QLatin1Char('='));
        const auto color = strictHexColor(piece.mid(lastEquals + 1));
        if (!color)
            continue;
        // Keys are stored trimmed and in lower case, so a lookup must use that form.
        // "Início=#FF0000" is found under "início", and pieces differing only in case share one
        // entry.
        colors.insert(piece.left(firstEquals).trimmed().toLower(), *color);
    }
    return colors;
}

// A slot that is missing or not an object gives no address; otherwise the stored data is wrapped
// as a PNG data URI.
std::optional<QString> assetAddress(const Json &settings, std::string_view slot)
{
    const Json &asset = fieldOf(fieldOf(settings, "assets"), slot);
    if (!asset.is_object())
        return std::nullopt;
    return QStringLiteral("data:image/png;base64,") + valueText(fieldOf(asset, "data"));
}

} // namespace

QString settingText(const Json &settings, std::string_view key)
{
    return valueText(fieldOf(settings, key));
}

BrandPalette brandPaletteFromSettings(const Json &settings)
{
    return BrandPalette{settingColor(settings, "primaryColor", 0xFF007AFFu),
                        settingColor(settings, "secondaryColor", 0xFF1D1D1Fu)};
}

BrandVisuals brandVisualsFromSettings(const Json &settings)
{
    BrandVisuals visuals;
    visuals.sidebarBold = readTrue(settings, "sidebarBold");
    // Tests for the exception, so an absent or unknown style means filled icons. compactSidebar
    // below works the other way round and needs its exact word.
    visuals.filledIcons = !isText(fieldOf(settings, "sidebarIconStyle"), QLatin1String("Lineares"));
    // A setting of 150 becomes 1.5 and is cut to 1.3, 50 is raised to 0.85, and a missing one
    // gives 1.0.
    visuals.sidebarTextScale = std::clamp(settingNumber(settings, "sidebarTextSize", 100) / 100, 0.85, 1.3);
    visuals.sidebarIconScale = std::clamp(settingNumber(settings, "sidebarIconSize", 100) / 100, 0.7, 1.6);
    const Json &iconColor = fieldOf(settings, "sidebarIconColor");
    // Null is passed on as empty text, which the strict reader refuses, so the optional stays
    // empty. No default colour is put in its place.
    visuals.sidebarIconColor = strictHexColor(iconColor.is_null() ? QString() : valueText(iconColor));
    const Json &iconColors = fieldOf(settings, "sidebarIconColors");
    visuals.sidebarIconColors = iconColorList(iconColors.is_null() ? QString() : valueText(iconColors));
    visuals.gradientColors = {settingColor(settings, "sidebarGradientStartColor", 0xFF0A84FFu),
                              settingColor(settings, "sidebarGradientEndColor", 0xFF5E5CE6u)};
    visuals.gradientDirection = textOr(settings, "sidebarGradientDirection", QStringLiteral("Vertical"));
    visuals.watermarkPages = readTrue(settings, "watermarkPages");
    // Not clamped: the watermark clamps the opacity where it paints.
    visuals.watermarkOpacity = settingNumber(settings, "watermarkOpacity", 6) / 100;
    // Used as it stands, unlike the percentages around it, so it is not divided by 100.
    visuals.watermarkSize = settingNumber(settings, "watermarkSize", 320);
    visuals.density = settingText(settings, "density");
    visuals.accentColor = settingColor(settings, "accentColor", 0xFFFF9500u);
    visuals.alternateLogo = assetAddress(settings, "alternate");
    visuals.favicon = assetAddress(settings, "favicon");
    visuals.tradeName = settingText(settings, "tradeName");
    visuals.institutionBio = settingText(settings, "institutionBio");
    visuals.compactSidebar = isText(fieldOf(settings, "sidebar"), QLatin1String("Compacto"));
    visuals.showIcons = !isText(fieldOf(settings, "navigation"), QLatin1String("Texto"));
    visuals.sidebarStyle = textOr(settings, "sidebarStyle", QStringLiteral("Sistema"));
    visuals.sidebarGradient = textOr(settings, "sidebarGradient", QStringLiteral("Oceano"));
    visuals.sidebarColor = settingColor(settings, "sidebarColor", 0xFF007AFFu);
    // Not clamped: the side-bar skin keeps it within its own range.
    visuals.sidebarIntensity = settingNumber(settings, "sidebarIntensity", 100) / 100;
    visuals.logo = assetAddress(settings, "logo");
    // Copies the logo, so it must follow the assignment above; placed earlier it would stay empty.
    visuals.watermarkImage = visuals.logo;
    visuals.stamp = assetAddress(settings, "stamp");
    visuals.signature = assetAddress(settings, "signature");
    // A constant: no setting changes this colour.
    visuals.brandInk = QColor::fromRgba(0xFF1D1D1Fu);
    visuals.fontScale = settingNumber(settings, "fontScale", 100) / 100;
    visuals.fontFamily = settingText(settings, "fontFamily");
    return visuals;
}

// The words must match exactly, including case; an absent or unknown value follows the system.
ThemeMode themeModeFromSettings(const Json &settings)
{
    const Json &theme = fieldOf(settings, "theme");
    if (isText(theme, QLatin1String("Claro")))
        return ThemeMode::light;
    if (isText(theme, QLatin1String("Escuro")))
        return ThemeMode::dark;
    return ThemeMode::system;
}

// An absent or unknown language gives "pt_MZ". ToolkitTranslation::apply() cuts such codes at the
// underscore, so both Portuguese results select the same Qt catalogues.
QString localeCodeFromSettings(const Json &settings)
{
    const Json &language = fieldOf(settings, "language");
    if (isText(language, QLatin1String("English")))
        return QStringLiteral("en");
    if (isText(language, QStringLiteral("Português (Portugal)")))
        return QStringLiteral("pt_PT");
    return QStringLiteral("pt_MZ");
}
