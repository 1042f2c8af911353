/*
 * Checks JSON values and image data against the settings rules. For plain fields, hasSettingKind
 * looks at the JSON kind and isAcceptedSettingValue at the content, handing the value's text to
 * validateSetting. Structured keys go through structuredSettingProblem, where list rows are
 * modelled on the first row of the default settings. Image data has a stricter check of its own in
 * assetImageProblem, since isAssetMap looks only at the characters and not at what they decode to.
 */
#include "features/settings/domain/setting_value_rules.h"

#include "features/settings/domain/default_settings.h"
#include "features/settings/domain/image_header.h"
#include "features/settings/domain/setting_validation.h"

#include <QRegularExpression>

namespace {

constexpr std::size_t kMaximumRows = 1000;
constexpr qsizetype kMinimumImageBytes = 24;
constexpr qsizetype kMaximumImageBytes = 8000000;

bool isTextList(const Json &value)
{
    if (!value.is_array())
        return false;
    for (const Json &entry : value) {
        if (!entry.is_string())
            return false;
    }
    return true;
}

// At most 1000 rows, each a map holding a text under every field of the
// list's first default row; further fields are allowed.
bool isRowList(const Json &value, const Json &defaultRows)
{
    if (!value.is_array() || value.size() > kMaximumRows)
        return false;
    // at(0) throws on an empty list, so the caller must pass defaults with at least one row;
    // structuredSettingProblem tests that first.
    const Json &model = defaultRows.at(0);
    for (const Json &row : value) {
        if (!row.is_object())
            return false;
        for (const auto &item : model.items()) {
            const auto found = row.find(item.key());
            if (found == row.end() || !found->is_string())
                return false;
        }
    }
    return true;
}

bool isBase64Text(const Json &value)
{
    // Looser than isCanonicalBase64: the length need not be a multiple of four, and an empty text
    // passes.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    return value.is_string() && pattern.match(QString::fromStdString(value.get<std::string>())).hasMatch();
}

// Standard alphabet, padded to whole blocks of four, "=" only at the end.
// A loop rather than a pattern: an image is megabytes of text.
bool isCanonicalBase64(const QString &text)
{
    // For example, 25 bytes encode to 36 characters ending in "==". An empty text passes here and
    // is refused by assetImageProblem for its size.
    if (text.size() % 4 != 0)
        return false;
    qsizetype padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'=') {
            // "A===" fails at its second character, which lies before the last two; "AB=C" passes
            // this test and fails below, where "C" follows padding.
            if (++padding > 2 || i < text.size() - 2)
                return false;
            continue;
        }
        const bool inAlphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
            || c == u'+' || c == u'/';
        if (padding > 0 || !inAlphabet)
            return false;
    }
    return true;
}

bool isAssetMap(const Json &value)
{
    if (!value.is_object())
        return false;
    for (const auto &item : value.items()) {
        const Json &record = item.value();
        if (!record.is_object() || !record.contains("name") || !record.at("name").is_string()
            || !record.contains("data") || !isBase64Text(record.at("data")))
            return false;
    }
    return true;
}

} // namespace

bool hasSettingKind(const SettingField &field, const Json &value)
{
    if (field.isBoolean())
        return value.is_boolean();
    if (field.isNumber())
        return value.is_number();
    return value.is_string();
}

bool isAcceptedSettingValue(const SettingField &field, const Json &value)
{
    // settingValueText gives true and the text "true" the same form, so the kind must be tested
    // before the text. Numbers have no such test: the text "12" passes for a number field whose
    // bounds allow it.
    if (field.isBoolean() && !value.is_boolean())
        return false;
    // The match with an option is exact. This also refuses null and, unless it is listed, the
    // empty text, which validateSetting would let through for an optional field.
    if (!field.options.isEmpty()
        && !(value.is_string() && field.options.contains(QString::fromStdString(value.get<std::string>()))))
        return false;
    return !validateSetting(field, settingValueText(value)).has_value();
}

std::optional<QString> structuredSettingProblem(const QString &key, const Json &value)
{
    if (key == u"assets")
        return isAssetMap(value) ? std::nullopt : std::optional<QString>(QStringLiteral("Identidade visual inválida."));
    if (key == u"roles") {
        const bool keepsManager = isTextList(value) && std::find(value.begin(), value.end(), Json("Gestor")) != value.end();
        return keepsManager ? std::nullopt : std::optional<QString>(QStringLiteral("Perfis inválidos."));
    }
    if (key == u"permissions")
        return value.is_object() ? std::nullopt : std::optional<QString>(QStringLiteral("Permissões inválidas."));
    static const Json defaults = defaultSettings();
    // value() returns a copy, which the reference keeps alive to the end of the function. A key
    // without defaults yields null, which is no array, and so passes below as not structured.
    const Json &defaultRows = defaults.value(key.toStdString(), Json());
    if (!defaultRows.is_array() || defaultRows.empty())
        return std::nullopt;
    if (isRowList(value, defaultRows))
        return std::nullopt;
    return QStringLiteral("Lista inválida: ") + key + u'.';
}

std::optional<AssetImageProblem> assetImageProblem(const QString &base64Data)
{
    if (!isCanonicalBase64(base64Data))
        return AssetImageProblem::notBase64;
    // The check above leaves only ASCII characters, so toLatin1 loses nothing.
    const auto decoded = QByteArray::fromBase64Encoding(base64Data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return AssetImageProblem::notBase64;
    const QByteArray &bytes = decoded.decoded;
    // The limits apply to the decoded bytes, not to the text, which is about a third longer.
    if (bytes.size() < kMinimumImageBytes || bytes.size() > kMaximumImageBytes)
        return AssetImageProblem::badSize;
    const std::optional<ImageHeader> header = readImageHeader(bytes);
    if (!header)
        return AssetImageProblem::notAnImage;
    if (header->width <= 0 || header->height <= 0 || header->width > kMaximumImageSide
        || header->height > kMaximumImageSide)
        return AssetImageProblem::tooLarge;
    return std::nullopt;
}
