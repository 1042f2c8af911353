/*
 * Turns the JSON form of an individual client into pairs of column and value, checking each key on
 * the way. readClientFields walks a table of ClientField entries, whose builders share readText
 * and asStored for texts and readDate for dates. Each entry answers in one of three ways: a value
 * to store, a null that clears the column, or nothing when the input was refused. Refusals gather
 * in the BodyReader and do not stop the reading, so one pass can report several problems, and a
 * caller must check for refusals before it uses the values.
 */
#include "server/resources/clients/client_fields.h"

#include "server/api/body_reader.h"

#include <QRegularExpression>
#include <functional>

namespace server {

namespace {

// Counted as QString::size does, in UTF-16 units, so a character outside the basic plane, such as
// an emoji, counts as two.
constexpr int kMaxText = 500;

QString tooLong(const QString &label)
{
    return u"O texto em «"_qs + label + u"» é demasiado longo."_qs;
}

QString wrongText(const QString &label)
{
    return u"Indique um texto em «"_qs + label + u"»."_qs;
}

// A present text (trimmed), "" for null: the caller decides what "" means.
std::optional<QString> readText(BodyReader &reader, const std::string &key, const QString &label, int maxLength)
{
    if (!reader.has(key))
        return std::nullopt;
    // Null becomes an empty text and not "nothing", because "nothing" means absent or refused
    // here. asStored later turns the empty text into a null column.
    if (reader.isNull(key))
        return QString();
    const std::optional<QString> text = reader.text(key, wrongText(label));
    if (!text)
        return std::nullopt;   // refused for its type
    if (text->size() > maxLength) {
        reader.refuse(tooLong(label));
        return std::nullopt;
    }
    return *text;
}

// One row of the form table: the body key, the column it fills and the function that reads it. The
// function is called with a key that is present in the body.
struct ClientField
{
    std::string key;
    QString column;
    // The value to store (null clears); nothing when refused.
    std::function<std::optional<QVariant>(BodyReader &, const std::string &)> read;
};

// Keeps the three outcomes apart: nothing stays nothing (refused), "" becomes an invalid QVariant
// (clear the column), and other text is stored as it is.
std::optional<QVariant> asStored(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return text->isEmpty() ? QVariant() : QVariant(*text);
}

ClientField plainText(std::string key, QString column, QString label)
{
    return {std::move(key), std::move(column), [label](BodyReader &reader, const std::string &bodyKey) {
                return asStored(readText(reader, bodyKey, label, kMaxText));
            }};
}

// Runs `normalise` on a text that passed the type and length checks. What is stored is the result
// of `normalise`, which may differ from what was typed.
ClientField checkedText(std::string key, QString column, QString label, QString refusal,
                        std::function<std::optional<QString>(const QString &)> normalise)
{
    return {std::move(key), std::move(column),
            [label, refusal, normalise](BodyReader &reader, const std::string &bodyKey) -> std::optional<QVariant> {
                const std::optional<QString> text = readText(reader, bodyKey, label, kMaxText);
                // Skips the check for an empty text, so that clearing a phone or an email is not
                // refused as a malformed one.
                if (!text || text->isEmpty())
                    return asStored(text);
                const std::optional<QString> normalised = normalise(*text);
                if (!normalised) {
                    reader.refuse(refusal);
                    return std::nullopt;
                }
                return QVariant(*normalised);
            }};
}

// The comparison is exact and minds case and accents: "Viúvo" is accepted, "viúvo" and "Viuvo" are
// refused.
ClientField optionText(std::string key, QString column, QString label, QStringList options, QString refusal)
{
    return checkedText(std::move(key), std::move(column), std::move(label), std::move(refusal),
                       [options](const QString &text) {
                           return options.contains(text) ? std::optional<QString>(text) : std::nullopt;
                       });
}

// `latest` is the last day accepted, or nothing for no limit. `futureRefusal` is used only when
// there is a limit.
ClientField dateField(std::string key, QString column, QString label, std::optional<QDate> latest,
                      QString futureRefusal)
{
    return {std::move(key), std::move(column),
            [label, latest, futureRefusal](BodyReader &reader, const std::string &bodyKey) -> std::optional<QVariant> {
                if (reader.isNull(bodyKey))
                    return QVariant();
                const Json &value = reader.body().at(bodyKey);
                // A string of spaces clears the date just as null does, before readDate can look
                // at its format.
                if (value.is_string() && QString::fromStdString(value.get<std::string>()).trimmed().isEmpty())
                    return QVariant();
                // readDate answers nothing for a blank as well as for a refused value. Comparing
                // the number of refusals before and after tells them apart: one more means
                // refused, the same number means an empty date to store as null.
                const qsizetype before = reader.refusalCount();
                const std::optional<QDate> date = readDate(reader, bodyKey, label);
                if (!date)
                    return reader.refusalCount() > before ? std::nullopt : std::optional<QVariant>(QVariant());
                // The limit itself is accepted: with today as `latest`, a birth date of today
                // passes and tomorrow is refused.
                if (latest && *date > *latest) {
                    reader.refuse(futureRefusal);
                    return std::nullopt;
                }
                return QVariant(date->toString(Qt::ISODate));
            }};
}

// Zero is accepted and -1 is refused, with the same sentence as a value that is not a whole
// number. Null clears the column.
ClientField wholeField(std::string key, QString column, QString label)
{
    const QString refusal = u"Indique um número inteiro igual ou superior a zero em «"_qs + label + u"»."_qs;
    return {std::move(key), std::move(column),
            [refusal](BodyReader &reader, const std::string &bodyKey) -> std::optional<QVariant> {
                if (reader.isNull(bodyKey))
                    return QVariant();
                const std::optional<qint64> number = reader.whole(bodyKey, refusal);
                if (!number)
                    return std::nullopt;
                if (*number < 0) {
                    reader.refuse(refusal);
                    return std::nullopt;
                }
                return QVariant(*number);
            }};
}

std::optional<QString> emailAddress(const QString &text)
{
    return isEmailAddress(text) ? std::optional<QString>(text) : std::nullopt;
}

// "AB" is refused and "AB1" is accepted; the characters themselves are not checked.
std::optional<QString> documentNumber(const QString &text)
{
    return text.size() >= 3 ? std::optional<QString>(text) : std::nullopt;
}

} // namespace

QString nameRefusal() { return u"O nome deve ter entre 2 e 160 caracteres."_qs; }
QString phoneRefusal() { return u"Indique um telefone moçambicano válido."_qs; }
QString documentRefusal() { return u"O número do documento deve ter pelo menos 3 caracteres."_qs; }
QString genderRefusal() { return u"Escolha o género na lista."_qs; }
QString birthDateRefusal() { return u"A data de nascimento não pode ser futura."_qs; }

// Both checks are needed: the pattern refuses a longer text such as "2024-02-01T10:00", and the
// calendar refuses "2024-02-30", which has the right shape but does not exist.
bool isDateText(const QString &text)
{
    static const QRegularExpression pattern(u"^[0-9]{4}-[0-9]{2}-[0-9]{2}$"_qs);
    return pattern.match(text).hasMatch() && QDate::fromString(text, Qt::ISODate).isValid();
}

// The same four words as the `gender` options in readClientFields; a word added to one list must
// be added to the other.
bool isGender(const QString &text)
{
    return text == u"male" || text == u"female" || text == u"other" || text == u"not_informed";
}

std::optional<QDate> readDate(BodyReader &reader, const std::string &key, const QString &label)
{
    const QString refusal = u"Indique uma data válida (AAAA-MM-DD) em «"_qs + label + u"»."_qs;
    const std::optional<QString> text = reader.text(key, refusal);
    if (!text || text->isEmpty())
        return std::nullopt;
    if (!isDateText(*text)) {
        reader.refuse(refusal);
        return std::nullopt;
    }
    return QDate::fromString(*text, Qt::ISODate);
}

std::optional<QString> readPersonName(BodyReader &reader, const std::string &key, bool required)
{
    if (!reader.has(key) || reader.isNull(key)) {
        // An absent optional name is skipped in silence, but an explicit null is refused even when
        // the name is optional, since it would clear the name.
        if (required || reader.has(key))
            reader.refuse(nameRefusal());
        return std::nullopt;
    }
    const std::optional<QString> name = reader.text(key, nameRefusal());
    if (!name)
        return std::nullopt;
    if (name->size() < 2 || name->size() > 160) {
        reader.refuse(nameRefusal());
        return std::nullopt;
    }
    return name;
}

// Takes the first pair with that name. A column left out gives an invalid QVariant, which reads as
// an empty string through toString(), so callers cannot tell it from a stored null that way.
QVariant columnValue(const ColumnValues &values, const QString &column)
{
    for (const auto &[name, value] : values) {
        if (name == column)
            return value;
    }
    return {};
}

ColumnValues readClientFields(BodyReader &reader, QDate today, bool creating)
{
    ColumnValues values;

    // Only individuals are kept here; businesses have their own collection.
    if (reader.has("clientType") && !reader.isNull("clientType")) {
        const std::optional<QString> type = reader.text("clientType", wrongText(u"Tipo de cliente"_qs));
        // An absent, null or empty type passes. The type is only checked and never added to the
        // values.
        if (type && !type->isEmpty() && *type != u"individual")
            reader.refuse(u"Só se registam aqui clientes individuais (tipo «individual»)."_qs);
    }
    if (creating || reader.has("name")) {
        // `required` is true on edits too: an edit may leave the key out, but once the key is
        // there it must hold a usable name.
        const std::optional<QString> name = readPersonName(reader, "name", true);
        if (name)
            values.emplace_back(u"name"_qs, *name);
    }

    // Built on the first call and shared by later ones, so nothing in it may depend on the
    // arguments. This is why the birth date, whose limit is `today`, is built separately below on
    // each call.
    static const std::vector<ClientField> fields{
        checkedText("email", u"email"_qs, u"Email"_qs, u"Indique um email válido."_qs, emailAddress),
        checkedText("phone", u"phone"_qs, u"Telefone"_qs, phoneRefusal(), normaliseMozambicanPhone),
        checkedText("document", u"document"_qs, u"Número do documento"_qs, documentRefusal(), documentNumber),
        dateField("documentIssuedAt", u"document_issued_at"_qs, u"Data de emissão do documento"_qs, std::nullopt, {}),
        plainText("documentIssuedPlace", u"document_issued_place"_qs, u"Local de emissão do documento"_qs),
        plainText("activity", u"activity"_qs, u"Actividade profissional"_qs),
        plainText("location", u"location"_qs, u"Localização"_qs),
        plainText("address", u"address"_qs, u"Endereço"_qs),
        optionText("maritalStatus", u"marital_status"_qs, u"Estado civil"_qs,
                   {u"Solteiro"_qs, u"Casado"_qs, u"Divorciado"_qs, u"Viúvo"_qs}, u"Escolha o estado civil na lista."_qs),
        optionText("gender", u"gender"_qs, u"Género"_qs,
                   {u"male"_qs, u"female"_qs, u"other"_qs, u"not_informed"_qs}, genderRefusal()),
        wholeField("monthlyIncomeCents", u"monthly_income_cents"_qs, u"Rendimento mensal (MT)"_qs),
        wholeField("monthlyExpensesCents", u"monthly_expenses_cents"_qs, u"Despesas mensais (MT)"_qs),
        wholeField("dependents", u"dependents"_qs, u"Dependentes"_qs),
    };
    for (const ClientField &field : fields) {
        if (!reader.has(field.key)) {
            // On creation an absent key still yields its column, as null. On an edit it yields no
            // pair, so a caller can tell "not mentioned" from "cleared".
            if (creating)
                values.emplace_back(field.column, QVariant());
            continue;
        }
        const std::optional<QVariant> value = field.read(reader, field.key);
        // A refused value adds no pair, even on creation, where the list is then incomplete.
        if (value)
            values.emplace_back(field.column, *value);
    }
    // The birth date: a real date, never in the future.
    const ClientField birth = dateField("birthDate", u"birth_date"_qs, u"Data de nascimento"_qs, today,
                                        birthDateRefusal());
    if (reader.has(birth.key)) {
        const std::optional<QVariant> value = birth.read(reader, birth.key);
        if (value)
            values.emplace_back(birth.column, *value);
    } else if (creating) {
        values.emplace_back(birth.column, QVariant());
    }
    return values;
}

} // namespace server
