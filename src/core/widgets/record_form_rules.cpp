/*
 * Works out what a form field needs apart from its widgets: the row it shares, its icon, its
 * starting text, whether the typed text is acceptable and which JSON value it becomes. Keys are
 * compared with fixed sets, and the answers steer grouping, icons, capitals and validation. On
 * submission validate runs for the fields, then buildResult over the whole list, then checkResult
 * on the finished map. That order matters because buildResult throws on text it cannot convert,
 * where validate answers with a message. Nothing is kept between calls except compiled regular
 * expressions.
 */
#include "core/widgets/record_form_rules.h"

#include "core/domain/errors.h"
#include "core/domain/formatters.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace record_form_rules {

namespace {

// The match is exact and case-sensitive, so a key spelt "Email" gets none of the rules for
// "email".
bool inSet(const QString &key, std::initializer_list<const char16_t *> keys)
{
    for (const char16_t *candidate : keys) {
        if (key == QStringView(candidate))
            return true;
    }
    return false;
}

struct LengthLimit
{
    int minimum;
    int maximum;
};

// Both bounds are inclusive and are compared with QString::size(), which counts UTF-16 units. A
// key without an entry here has no maximum length in validate.
std::optional<LengthLimit> lengthLimit(const QString &key)
{
    if (key == u"name")
        return LengthLimit{2, 160};
    if (key == u"document")
        return LengthLimit{3, 80};
    if (key == u"activity" || key == u"location")
        return LengthLimit{1, 200};
    if (key == u"gender" || key == u"maritalStatus")
        return LengthLimit{1, 40};
    if (key == u"address")
        return LengthLimit{1, 300};
    return std::nullopt;
}

bool isUuidText(const QString &text)
{
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(text).hasMatch();
}

bool isEmailText(const QString &text)
{
    static const QRegularExpression email(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return email.match(text).hasMatch();
}

// Takes its own copy because the separators are removed in place. "+258 84-123 4567" becomes
// "+258841234567", which matches as the prefix, 84 and seven digits; "881234567" fails because the
// second digit must be 2 to 7.
bool isMozambiquePhone(QString text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s-]"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // ASCII digits only: \d without Unicode properties.
    static const QRegularExpression phone(QStringLiteral("^(?:\\+?258)?8[2-7]\\d{7}$"));
    text.remove(separators);
    return phone.match(text).hasMatch();
}

// A whole number in decimal digits with an optional sign.
std::optional<qint64> wholeNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    // The pattern comes first because toLongLong alone would tolerate surrounding whitespace. The
    // ok flag then catches what the pattern cannot: 9223372036854775808 is all digits but exceeds
    // qint64, so the result is none.
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool acceptsMoney(const QString &text)
{
    // Turns the FormatError that moneyInput throws into a plain answer; any other exception still
    // reaches the caller.
    try {
        moneyInput(text);
        return true;
    } catch (const FormatError &) {
        return false;
    }
}

QString textOf(const Json &result, const char *key)
{
    // An absent key reads as empty text, and trimming makes a value of only spaces count as empty
    // too.
    if (!result.is_object() || !result.contains(key))
        return {};
    return readValueText(result.at(key)).trimmed();
}

// A null value counts as absent, so the second spelling is tried; when both hold values the first
// wins. The pointer refers into `result` and lasts only as long as that map stays unchanged.
const Json *firstPresent(const Json &result, const char *key, const char *otherKey)
{
    if (result.contains(key) && !result.at(key).is_null())
        return &result.at(key);
    if (result.contains(otherKey) && !result.at(otherKey).is_null())
        return &result.at(otherKey);
    return nullptr;
}

} // namespace

bool isUpperCaseKey(const QString &key)
{
    return inSet(key, {u"legalName", u"tradingName", u"representative", u"managerName"});
}

bool isEmailKey(const QString &key)
{
    return inSet(key, {u"email", u"managerEmail"});
}

bool isPhoneKey(const QString &key)
{
    return inSet(key, {u"phone", u"telephone", u"contact"});
}

bool isDocumentKey(const QString &key)
{
    return inSet(key, {u"document", u"registrationNumber", u"taxNumber"});
}

bool isNameKey(const QString &key)
{
    return inSet(key, {u"name", u"legalName", u"tradingName", u"representative", u"managerName"});
}

bool isCompactKey(const QString &key)
{
    return inSet(key, {u"phone", u"telephone", u"contact", u"document", u"documentIssuedPlace", u"taxNumber",
                       u"registrationNumber", u"licenseNumber", u"entityType", u"city", u"code"});
}

bool forcesUpperCase(const Field &field)
{
    return field.uppercase || isUpperCaseKey(field.key);
}

bool isLookUp(const Field &field)
{
    return field.resource.has_value();
}

bool isWide(int fieldCount, int windowWidth)
{
    return fieldCount > 4 && windowWidth >= 720;
}

int contentWidth(bool wide)
{
    return wide ? 620 : 460;
}

// A row continues only while both this field and the one before it are compact. In wide mode the
// plain text keys name, phone, city, address followed by a date field give [0], [1, 2], [3], [4].
// No limit is set on the length of a group here.
QList<QList<int>> groups(const QList<Field> &fields, bool wide)
{
    QList<QList<int>> result;
    bool previousCompact = false;
    for (int index = 0; index < fields.size(); ++index) {
        const Field &field = fields[index];
        const bool compact = wide
                             && (field.type != u"text" || field.options.has_value() || isCompactKey(field.key));
        // previousCompact is true only after an earlier pass has appended a group, so last() is
        // never called on an empty list.
        if (compact && previousCompact)
            result.last().append(index);
        else
            result.append(QList<int>{index});
        previousCompact = compact;
    }
    return result;
}

// The order sets the priority: type first, then the look-up resource, then the key. A look-up
// field with key "name" therefore shows the search icon, not the person. The key sets do not
// overlap, so their order among themselves is free.
Glyph iconFor(const Field &field)
{
    const QString &key = field.key;
    if (field.type == u"date")
        return Glyph::Calendar;
    if (field.type == u"money" || field.type == u"rate")
        return Glyph::PaymentCard;
    if (field.resource)
        return Glyph::Search;
    if (inSet(key, {u"name", u"representative", u"managerName"}))
        return Glyph::Person;
    if (inSet(key, {u"legalName", u"tradingName"}))
        return Glyph::Building;
    if (isEmailKey(key))
        return Glyph::Mail;
    if (isPhoneKey(key))
        return Glyph::Phone;
    if (inSet(key, {u"document", u"taxNumber", u"registrationNumber", u"licenseNumber"}))
        return Glyph::IdentityDocument;
    if (inSet(key, {u"location", u"address", u"city", u"documentIssuedPlace"}))
        return Glyph::LocationPin;
    if (key == u"activity")
        return Glyph::Building;
    if (key == u"dependents")
        return Glyph::People;
    if (inSet(key, {u"gender", u"maritalStatus"}))
        return Glyph::Person;
    return Glyph::TextField;
}

QString initialText(const Field &field)
{
    // For a look-up field the initial value only tells whether a record is selected; the input
    // shows its label, or a generic text when there is none.
    if (isLookUp(field)) {
        if (field.initialValue.isEmpty())
            return {};
        return field.selectedLabel.value_or(QStringLiteral("Registo seleccionado"));
    }
    return forcesUpperCase(field) ? field.initialValue.toUpper() : field.initialValue;
}

std::optional<QDate> isoDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The plain date form is tried first, and readIsoMoment gets only the text that QDate does not
    // accept.
    const QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return date;
    if (const auto moment = readIsoMoment(trimmed))
        return moment->date();
    return std::nullopt;
}

std::optional<QString> validate(const Field &field, const QString &rawText, const QString &resourceId)
{
    const QString text = rawText.trimmed();
    const QString &key = field.key;
    const QString &type = field.type;

    // Emptiness is settled first, so a blank optional field skips every later rule and the checks
    // below can count on at least one character.
    if (text.isEmpty()) {
        if (field.optional)
            return std::nullopt;
        return QStringLiteral("Preencha este campo.");
    }
    // The picked id is tested, not the visible text, so a label without a valid id behind it is
    // refused.
    if (isLookUp(field) && !isUuidText(resourceId))
        return QStringLiteral("Seleccione um registo válido.");
    if (isEmailKey(key) && !isEmailText(text))
        return QStringLiteral("Introduza um endereço de email válido.");
    if (isPhoneKey(key) && !isMozambiquePhone(text))
        return QStringLiteral("Introduza um telefone moçambicano válido.");
    if (type == u"date" && !isoDate(text))
        return QStringLiteral("Seleccione uma data válida.");
    if (type == u"int") {
        const auto number = wholeNumber(text);
        // Zero separates the two whole-number types: "0" is refused for int and accepted for
        // nonNegativeInt.
        if (!number || *number < 1)
            return QStringLiteral("Introduza um número inteiro positivo.");
    }
    if (type == u"nonNegativeInt") {
        const auto number = wholeNumber(text);
        if (!number || *number < 0)
            return QStringLiteral("Introduza um número inteiro igual ou superior a zero.");
    }
    if (type == u"money" || type == u"rate") {
        // This must precede the direct moneyInput calls here and in the rate check below, since
        // moneyInput throws on text it rejects and validate does not catch that.
        if (!acceptsMoney(text))
            return QStringLiteral("Introduza um valor válido com até duas casas decimais.");
        if (field.positive && moneyInput(text) <= 0)
            return QStringLiteral("Indique um montante superior a zero.");
    }
    if (type == u"rate" && moneyInput(text) > 100000)
        return QStringLiteral("Introduza uma percentagem válida.");
    if (isDocumentKey(key) && text.size() < 3)
        return QStringLiteral("Introduza um documento válido.");
    if (isNameKey(key) && text.size() < 2)
        return QStringLiteral("Introduza um nome válido.");
    // For document and name, text that is too short has already been answered by the two checks
    // above, so only their maximum matters here. An address of 301 characters gives "Use entre 1 e
    // 300 caracteres."
    if (const auto limit = lengthLimit(key)) {
        if (text.size() < limit->minimum || text.size() > limit->maximum)
            return QStringLiteral("Use entre %1 e %2 caracteres.").arg(limit->minimum).arg(limit->maximum);
    }
    return std::nullopt;
}

// Fields that share a key write to the same entry, so the last one written wins. A failed
// conversion leaves by exception, and the caller never receives a partial map.
Json buildResult(const QList<Field> &fields, const QMap<QString, QString> &texts,
                 const QMap<QString, QString> &resourceIds)
{
    Json result = Json::object();
    for (const Field &field : fields) {
        QString value = isLookUp(field) ? resourceIds.value(field.key) : texts.value(field.key).trimmed();
        if (forcesUpperCase(field))
            value = value.toUpper();
        // Leaving the key out keeps "not given" distinct from an empty string. A required field
        // that is empty goes on to its conversion, which throws for whole numbers and dates but
        // stores "" for text.
        if (field.optional && value.isEmpty())
            continue;
        const std::string key = field.key.toStdString();
        const QString &type = field.type;
        if (type == u"money" || type == u"rate") {
            result[key] = Money::parse(value).cents();
        } else if (type == u"int" || type == u"nonNegativeInt") {
            const auto number = wholeNumber(value);
            if (!number)
                throw FormatError(QStringLiteral("Número inválido."));
            result[key] = *number;
        } else if (type == u"bool") {
            // The comparison is exact, so any other text, even an empty one, is stored as false.
            result[key] = value == u"true";
        } else if (type == u"date") {
            const auto date = isoDate(value);
            if (!date)
                throw FormatError(QStringLiteral("Data inválida."));
            // Padding with zeros gives a fixed width: year 2024, month 3, day 5 becomes
            // "2024-03-05". A time typed after the date is dropped.
            result[key] = toJson(QStringLiteral("%1-%2-%3")
                                     .arg(date->year(), 4, 10, QLatin1Char('0'))
                                     .arg(date->month(), 2, 10, QLatin1Char('0'))
                                     .arg(date->day(), 2, 10, QLatin1Char('0')));
        } else {
            result[key] = toJson(value);
        }
    }
    return result;
}

std::optional<QString> checkResult(const Json &result)
{
    const QString reason = textOf(result, "reason");
    if (textOf(result, "stage") == u"rejected" && reason.isEmpty())
        return QStringLiteral("Indique o motivo da recusa.");
    if (textOf(result, "decision") == u"rejected" && reason.isEmpty())
        return QStringLiteral("Indique o motivo da decisão.");
    // Each bound is looked up separately, so a minimum under one spelling is still compared with a
    // maximum under the other.
    const Json *minimum = firstPresent(result, "minAmountCents", "minimumAmountCents");
    const Json *maximum = firstPresent(result, "maxAmountCents", "maximumAmountCents");
    // Both bounds must be present and numeric, since get<double>() throws on other JSON types.
    // Equal bounds pass: 5000 and 5000 are accepted, 5001 and 5000 are not.
    if (minimum && maximum && minimum->is_number() && maximum->is_number()
        && minimum->get<double>() > maximum->get<double>())
        return QStringLiteral("O valor mínimo não pode ser superior ao valor máximo.");
    return std::nullopt;
}

} // namespace record_form_rules
