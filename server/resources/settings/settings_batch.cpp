/*
 * Turns a settings batch body into a list of writes, or refuses it with the problems found. Each
 * row passes a fixed path: its shape, whether its key may be written, then its value, judged by
 * the rules for images, schema fields or structured settings. Refusals collect in one reader,
 * whose final check throws, so a batch that is returned has passed as a whole. Nothing is stored
 * here.
 */
#include "server/resources/settings/settings_batch.h"

#include "features/settings/domain/setting_validation.h"
#include "features/settings/domain/setting_value_rules.h"
#include "features/settings/domain/settings_schema.h"
#include "server/api/body_reader.h"

namespace server {

namespace {

// These lengths are compared with QString sizes, which count UTF-16 units: a character outside the
// basic plane, such as most emoji, counts as two.
constexpr qsizetype kMaximumReasonLength = 500;
constexpr qsizetype kMaximumImageNameLength = 255;
constexpr qsizetype kShownKeyLength = 60;
// A hostile body could hold thousands of bad rows: the answer names the first ones.
constexpr qsizetype kMaximumRefusals = 20;
const QString kAssetPrefix = QStringLiteral("asset.");

// A key as a refusal may quote it: long keys are cut, so a hostile key is
// never echoed whole.
QString shownKey(const QString &key)
{
    return key.size() <= kShownKeyLength ? key : key.left(kShownKeyLength) + u'…';
}

QString assetName(const QString &slot)
{
    if (slot == u"logo")
        return QStringLiteral("logótipo");
    if (slot == u"alternate")
        return QStringLiteral("logótipo alternativo");
    if (slot == u"favicon")
        return QStringLiteral("ícone");
    if (slot == u"stamp")
        return QStringLiteral("carimbo");
    // Every slot not named above ends here. The key was already checked against assetSlots, but a
    // slot added there needs its own branch, or its refusals will speak of a signature.
    return QStringLiteral("assinatura");
}

std::optional<QString> assetProblem(const QString &slot, const Json &record)
{
    const QString invalid = QStringLiteral("Imagem inválida (") + assetName(slot) + u")."_qs;
    // The types are tested before the values are read, because get<std::string>() throws on
    // anything that is not a string.
    if (!record.is_object() || !record.contains("name") || !record.at("name").is_string() || !record.contains("data")
        || !record.at("data").is_string())
        return invalid;
    if (QString::fromStdString(record.at("name").get<std::string>()).size() > kMaximumImageNameLength)
        return invalid;
    const std::optional<AssetImageProblem> problem
        = assetImageProblem(QString::fromStdString(record.at("data").get<std::string>()));
    if (!problem)
        return std::nullopt;
    switch (*problem) {
    case AssetImageProblem::notAnImage: return QStringLiteral("A imagem tem de ser PNG ou JPEG.");
    case AssetImageProblem::tooLarge:
        return QStringLiteral("A imagem é demasiado grande (máximo 10 000 × 10 000 píxeis).");
    // These two have no wording of their own and leave the switch for the general message, which
    // names the image slot.
    case AssetImageProblem::notBase64:
    case AssetImageProblem::badSize: break;
    }
    return invalid;
}

// The refusal of one row's value, or none.
std::optional<QString> valueProblem(const QString &key, const Json &value)
{
    if (key.startsWith(kAssetPrefix))
        return assetProblem(key.mid(kAssetPrefix.size()), value);
    if (const SettingField *field = findSettingField(key)) {
        // Kind and value must both pass. The validator below only words the refusal; it does not
        // decide it.
        if (hasSettingKind(*field, value) && isAcceptedSettingValue(*field, value))
            return std::nullopt;
        QString message = QStringLiteral("Campo inválido: ") + field->label + u'.';
        // The detail is added only for a value that is present: for null the field's label is
        // enough.
        if (const std::optional<QString> detail = validateSetting(*field, settingValueText(value)); detail && !value.is_null())
            message += u' ' + *detail;
        return message;
    }
    return structuredSettingProblem(key, value);
}

// Schema keys, structured keys and the identity image slots. The "assets"
// map itself never travels: its images are rows of their own, so a whole
// map could never silently replace them.
bool isWritableKey(const QString &key)
{
    // "asset.logo" is looked up as the slot "logo"; a bare "asset." leaves an empty name to look
    // up.
    if (key.startsWith(kAssetPrefix))
        return assetSlots().contains(key.mid(kAssetPrefix.size()));
    return findSettingField(key) || (isStructuredSettingKey(key) && key != u"assets");
}

} // namespace

SettingsBatch readSettingsBatch(const Json &body)
{
    BodyReader reader(body);
    SettingsBatch batch;
    // A reason of the wrong type is refused but reads as "", so the rows are still judged and
    // their problems reported along with it.
    batch.reason = reader.text("reason", QStringLiteral("O motivo deve ser um texto.")).value_or(QString());
    if (batch.reason.size() > kMaximumReasonLength)
        reader.refuse(QStringLiteral("O motivo não pode ter mais de 500 caracteres."));

    // The conditional yields a temporary, a copy of the list or null, and the reference keeps it
    // alive to the end of the method. A missing list thus fails the array test below.
    const Json &rows = body.contains("settings") ? body.at("settings") : Json();
    if (!rows.is_array()) {
        reader.refuse(QStringLiteral("Envie as definições como uma lista."));
        // Throws at once, since a refusal was just added: the loop below must not run over
        // something that is not a list.
        reader.check();
    }
    for (const Json &row : rows) {
        // A refused reason counts too, leaving room for 19 rows. Rows skipped here are not lost
        // from a good batch, because the check after the loop refuses this one.
        if (reader.refusalCount() >= kMaximumRefusals)
            break;
        // The value must be there even when it is null: an explicit null can delete an image,
        // while a missing value is a mistake.
        if (!row.is_object() || !row.contains("key") || !row.at("key").is_string() || !row.contains("value")) {
            reader.refuse(QStringLiteral("Cada definição precisa de uma chave e de um valor."));
            continue;
        }
        const QString key = QString::fromStdString(row.at("key").get<std::string>());
        if (!isWritableKey(key)) {
            reader.refuse(QStringLiteral("Definição desconhecida: ") + shownKey(key) + u'.');
            continue;
        }
        const Json &value = row.at("value");
        // Must come before valueProblem, which would refuse null as an invalid image.
        if (value.is_null() && key.startsWith(kAssetPrefix)) {
            batch.writes.push_back({key, std::nullopt});
            continue;
        }
        if (const std::optional<QString> problem = valueProblem(key, value)) {
            reader.refuse(*problem);
            continue;
        }
        // Repeated keys are all kept; storing them in this order is what lets the last one win.
        batch.writes.push_back({key, value});
    }
    reader.check();
    return batch;
}

QStringList writtenKeys(const SettingsBatch &batch)
{
    QStringList keys;
    // Rows for a, b and a give the keys a and b, although the batch holds three writes.
    for (const SettingWrite &write : batch.writes) {
        if (!keys.contains(write.key))
            keys.append(write.key);
    }
    return keys;
}

} // namespace server
