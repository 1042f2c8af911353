/*
 * Reads single settings into the texts, numbers, colours and images the frame prints. Most
 * readings go through settingText(), so a number and its written form are treated alike; switches
 * and stored images are checked for their JSON type instead. Missing or unreadable values end in a
 * fallback or in an empty optional that the caller must handle.
 */
#include "doc/frame/institution_values.h"

#include "core/domain/json_reading.h"
#include "features/settings/domain/setting_validation.h"

#include <algorithm>

namespace doc {

namespace {

const QString kPlaceholderLegalName = QStringLiteral("Minha Instituição, Lda.");

} // namespace

QString displayValue(const Json &value)
{
    const QString text = settingValueText(value).trimmed();
    // The whole trimmed text is compared: " NULL " gives "--", while a longer text that merely
    // contains "null" is kept.
    if (text.isEmpty() || text.compare(u"null", Qt::CaseInsensitive) == 0 || text == QChar(0x2014)
        || text == QChar(0xFFFD))
        return QStringLiteral("--");
    return text;
}

QString settingText(const Json &settings, std::string_view key)
{
    return settingValueText(fieldOf(settings, key));
}

std::optional<double> settingNumber(const Json &settings, std::string_view key)
{
    const QString text = settingText(settings, key).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The text is wrapped in a JSON string again, so readNumber() gets the same input for 80 and
    // for "80".
    return readNumber(Json(text.toStdString()));
}

QString licenseLine(const Json &settings)
{
    const QString nuit = QStringLiteral("NUIT ") + settingText(settings, "nuit");
    const QString license = settingText(settings, "license").trimmed();
    // "PENDENTE" is matched in any case but "null" just in lower case, unlike in displayValue().
    if (license.isEmpty() || license == u"null" || license.toUpper() == u"PENDENTE")
        return nuit;
    return nuit + QStringLiteral(" | ") + license;
}

double institutionMarkScale(const Json &settings, std::string_view key)
{
    // 100 or an unreadable value gives 1.0, 30 is raised to 0.5 and 400 is lowered to 2.5.
    return std::clamp(settingNumber(settings, key).value_or(100) / 100.0, 0.5, 2.5);
}

std::optional<QByteArray> institutionAsset(const Json &settings, std::string_view slot)
{
    const Json &assets = fieldOf(settings, "assets");
    if (!assets.is_object())
        return std::nullopt;
    const Json &entry = fieldOf(assets, slot);
    const Json &data = fieldOf(entry, "data");
    if (!data.is_string())
        return std::nullopt;
    const std::string &text = data.get_ref<const std::string &>();
    // Without this option Qt skips characters outside the base64 alphabet and returns whatever
    // bytes result; with it, a damaged text counts as no image.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QColor framePrimaryColor(const Json &settings)
{
    QString text = settingText(settings, "primaryColor");
    const qsizetype hash = text.indexOf(u'#');
    if (hash >= 0)
        text.remove(hash, 1);
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok, 16);
    if (!ok)
        return QColor(0x2E, 0x7D, 0x32);
    // The masks keep the lowest three bytes: "#FF2E7D32" gives 0x2E, 0x7D, 0x32, and the leading
    // FF is dropped.
    return QColor(int((number >> 16) & 0xFF), int((number >> 8) & 0xFF), int(number & 0xFF));
}

std::optional<WatermarkLook> watermarkLook(const Json &settings)
{
    const Json &on = fieldOf(settings, "watermarkDocuments");
    if (!on.is_boolean() || !on.get<bool>())
        return std::nullopt;
    // The 24 points are added to a configured width too: 200 becomes 224.
    return WatermarkLook{settingNumber(settings, "watermarkSize").value_or(320) + 24,
                         settingNumber(settings, "watermarkOpacity").value_or(6) / 100.0};
}

QString institutionEmailSenderName(const Json &settings)
{
    for (std::string_view key : {std::string_view("tradeName"), std::string_view("legalName")}) {
        const QString name = settingText(settings, key).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Orbalend");
}

QString institutionDocumentName(const Json &settings)
{
    for (std::string_view key : {std::string_view("legalName"), std::string_view("tradeName")}) {
        const QString name = settingText(settings, key).trimmed();
        // The placeholder is skipped here but not in institutionEmailSenderName(). With no trade
        // name set, the last step therefore still returns the placeholder rather than "Orbalend".
        if (!name.isEmpty() && name != kPlaceholderLegalName)
            return name;
    }
    return institutionEmailSenderName(settings);
}

} // namespace doc
