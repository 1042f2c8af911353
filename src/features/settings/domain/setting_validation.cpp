/*
 * Judges settings values by the text they read as and answers with a Portuguese sentence or
 * nothing. validationErrors walks the schema, turns each stored value into text with
 * settingValueText and passes it to validateSetting, which trims it, checks for emptiness, then
 * number bounds, then rules tied to particular keys, and stops at the first failure. Typed texts
 * and stored values thus meet the same rules. The check across the two credit limits sits in
 * validationErrors because validateSetting sees a single field.
 */
#include "features/settings/domain/setting_validation.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "features/settings/domain/settings_schema.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace {

bool matches(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

// Compiled once: a whole map is judged at every keystroke of the settings screen.
const QRegularExpression kNuit(QStringLiteral("^[0-9]{9}$"));
const QRegularExpression kEmail(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
// Matched after kPhoneSeparators has removed blanks and hyphens: "+258 00 000 0000" becomes
// "+258000000000", the prefix plus nine digits.
const QRegularExpression kPhone(QStringLiteral("^(\\+258)?[0-9]{9}$"));
const QRegularExpression kPhoneSeparators(QStringLiteral("[\\s-]"));
const QRegularExpression kColor(QStringLiteral("^#[0-9a-fA-F]{6}$"));
const QRegularExpression kTime(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));

// A plain number: optional sign, digits with an optional fraction, optional
// exponent ("," already turned into ".").
std::optional<double> plainNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // toDouble refuses what overflows: no valid number either.
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QString> numberMessage(const SettingField &field, const QString &text)
{
    std::optional<double> number;
    if (field.money) {
        number = moneyValue(text);   // nothing also for what is not finite
    } else {
        // replace edits in place, so it works on a copy. "0,5" becomes "0.5", while "1.234,50"
        // becomes "1.234.50" and fails the pattern: thousands separators are read only for money
        // fields.
        number = plainNumber(QString(text).replace(u',', u'.'));
    }
    if (!number || !std::isfinite(*number))
        return QStringLiteral("Introduza um número válido.");
    // A whole value written with a fraction, such as "30.0", passes; "30.5" does not.
    if (field.isIntegerKey() && !field.money && std::trunc(*number) != *number)
        return QStringLiteral("Introduza um número inteiro.");
    // Bounds are inclusive: with a minimum of 90, 90 passes and 89 gives "Mínimo: 90.0.".
    if (field.min && *number < *field.min)
        return QStringLiteral("Mínimo: ") + settingLimitText(field, *field.min) + u'.';
    if (field.max && *number > *field.max)
        return QStringLiteral("Máximo: ") + settingLimitText(field, *field.max) + u'.';
    return std::nullopt;
}

bool validIconColors(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral("^[^=]+=\\s*#[0-9a-fA-F]{6}$"));
    // Blank parts are skipped, so a trailing ";" is accepted, and each remaining part needs a
    // name, "=" and a six-digit colour.
    for (const QString &part : text.split(u';')) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty() && !pair.match(trimmed).hasMatch())
            return false;
    }
    return true;
}

bool validWebsite(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare word parses as a relative URL, so validity alone is not enough: the scheme and the
    // host must be there too.
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

} // namespace

std::optional<QString> validateSetting(const SettingField &field, const QString &rawText)
{
    const QString text = rawText.trimmed();
    // An empty optional field skips every later rule, which lets a default such as the "" of
    // website pass.
    if (text.isEmpty())
        return field.required ? std::optional<QString>(QStringLiteral("Campo obrigatório.")) : std::nullopt;

    if (field.isNumber()) {
        if (std::optional<QString> message = numberMessage(field, text))
            return message;
    }
    // The rules below are tied to literal key names, so renaming a key in a category table
    // silently drops its rule.
    const QString &key = field.key;
    if (key == u"sidebarIconColors" && !validIconColors(text))
        return QStringLiteral("Use Menu=#RRGGBB separados por \";\".");
    if (key == u"nuit" && !matches(kNuit, text))
        return QStringLiteral("O NUIT deve conter 9 dígitos.");
    if (field.isText() && key.toLower().contains(u"email")
        && !matches(kEmail, text))
        return QStringLiteral("E-mail inválido.");
    if (key == u"phone") {
        QString digits = text;
        digits.remove(kPhoneSeparators);
        if (!matches(kPhone, digits))
            return QStringLiteral("Use +258 seguido de 9 dígitos.");
    }
    if (key == u"website" && !validWebsite(text))
        return QStringLiteral("Use um endereço https:// válido.");
    // "sidebarIconColors" ends in "s" and is not caught here; it has its own rule above.
    if (key.endsWith(u"Color") && !matches(kColor, text))
        return QStringLiteral("Use uma cor hexadecimal, por exemplo #0078D4.");
    if ((key == u"quietStart" || key == u"quietEnd" || key == u"backupTime")
        && !matches(kTime, text))
        return QStringLiteral("Use HH:mm (00:00 a 23:59).");
    return std::nullopt;
}

QString settingLimitText(const SettingField &field, double bound)
{
    if (field.money)
        return moneyAmount(roundedCents(bound).value_or(0));
    // JSON's shortest exact form keeps ".0" on whole numbers.
    return QString::fromStdString(Json(bound).dump());
}

QString settingValueText(const Json &value)
{
    if (value.is_null())
        return QString();
    // Returned without the quotes that dump() would put round a text.
    if (value.is_string())
        return fromJsonText(value.get_ref<const std::string &>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return fromJsonText(value.dump());
}

std::vector<SettingMessage> validationErrors(const Json &settings)
{
    // A limit that reads as no number counts as 0: with a minimum of 1000 and no maximum, 0 < 1000
    // puts the message on maximumCredit.
    const double minimum = readNumber(fieldOf(settings, "minimumCredit")).value_or(0);
    const double maximum = readNumber(fieldOf(settings, "maximumCredit")).value_or(0);
    std::vector<SettingMessage> messages;
    for (const SettingField *field : settingFields()) {
        std::optional<QString> message = validateSetting(*field, settingValueText(fieldOf(settings, field->key.toStdString())));
        // Equal limits pass; the rule across both keys replaces the field's own message.
        if (field->key == u"maximumCredit" && maximum < minimum)
            message = QStringLiteral("O máximo deve ser superior ao mínimo.");
        if (message)
            messages.push_back({field->key, *message});
    }
    return messages;
}
