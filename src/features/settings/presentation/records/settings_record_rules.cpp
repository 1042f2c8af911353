/*
 * Turns the records of a settings list into editable texts, judges each text and writes the
 * accepted ones back into the JSON list. A record passes through initialRecordValues, then
 * validateRecordField for each field, then applyRecordValues, the only one of them that changes
 * the list. A record is addressed by its list position, and no position means a new one. Nothing
 * is remembered between calls, so the list must keep its order between judging and writing.
 */
#include "features/settings/presentation/records/settings_record_rules.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "features/settings/domain/setting_field.h"
#include "features/settings/domain/setting_validation.h"
#include "features/settings/domain/setting_money_text.h"

#include <QRegularExpression>
#include <cmath>

namespace {

const QStringList kYesNo = {QStringLiteral("Sim"), QStringLiteral("Não")};
// Names without their braces, compared with case, so {Cliente} is unknown. The help text in
// recordFieldHelp spells out the same names and has to change with this list.
const QStringList kKnownVariables = {QStringLiteral("instituicao"), QStringLiteral("cliente"),
                                     QStringLiteral("referencia"), QStringLiteral("valor")};

std::string key(const QString &text)
{
    return text.toStdString();
}

// Returns a reference, so the fallback is static and outlives the call. A position outside the
// list, such as 3 in a list of three, gives null, which recordValueText reads as a record without
// fields.
const Json &recordAt(const Json &list, int position)
{
    static const Json none;
    if (!list.is_array() || position < 0 || position >= int(list.size()))
        return none;
    return list[std::size_t(position)];
}

// A number written plainly (7, 007, 5.5, 1e3); none for anything else.
std::optional<double> plainNumber(const QString &text)
{
    return readNumber(toJson(text));
}

bool repeatsIdentifier(const QString &field, const QString &text, std::optional<int> position, const Json &list)
{
    if (!list.is_array())
        return false;
    for (int index = 0; index < int(list.size()); ++index) {
        // An edited record may keep its own identifier. When adding there is no position, so the
        // text is compared with every record.
        if (position && *position == index)
            continue;
        if (recordValueText(list[std::size_t(index)], field) == text)
            return true;
    }
    return false;
}

std::optional<QString> numberProblem(const QString &field, const QString &text, std::optional<int> position,
                                     const Json &list)
{
    const QString invalid = QStringLiteral("Introduza um valor válido.");
    const std::optional<double> number = field == u"limit" ? moneyValue(text) : plainNumber(text);
    // The finite check is needed beside the comparison: NaN < 0 is false, so NaN would otherwise
    // pass. Zero is allowed here and refused below for "next" only.
    if (!number || !std::isfinite(*number) || *number < 0)
        return invalid;
    if (field == u"next") {
        // A sequence counts in whole steps from 1: 0.5 is too small, and 5.5 is refused because
        // truncating it gives 5.
        if (*number < 1 || std::trunc(*number) != *number)
            return invalid;
        if (position) {
            // A stored value that is no number counts as 1, the lowest one allowed, and so blocks
            // nothing. With 41 stored, 41 passes and 40 is refused.
            const double current = plainNumber(recordValueText(recordAt(list, *position), field)).value_or(1);
            if (*number < current)
                return QStringLiteral("A sequência não pode retroceder.");
        }
    }
    return std::nullopt;
}

// Stops at the first name that is not in the list. The name is taken exactly as written between
// the braces, so "{ cliente }" is refused for its spaces, while a brace that is never closed
// matches nothing and passes.
std::optional<QString> unknownVariable(const QString &text)
{
    // A brace opens a variable that the next closing brace ends; an empty
    // pair "{}" names nothing and is left to the text.
    static const QRegularExpression variable(QStringLiteral("\\{([^}]+)\\}"));
    auto matches = variable.globalMatch(text);
    while (matches.hasNext()) {
        if (!kKnownVariables.contains(matches.next().captured(1)))
            return QStringLiteral("A mensagem contém variáveis desconhecidas.");
    }
    return std::nullopt;
}

} // namespace

std::vector<Json> recordsOf(const Json &draft, const QString &listKey)
{
    std::vector<Json> records;
    const Json &list = fieldOf(draft, key(listKey));
    if (!list.is_array())
        return records;
    // An element that is no object is replaced, not skipped: dropping the 5 from [a, 5, b] would
    // move b from index 2 to 1, and a row would then edit the wrong record.
    for (const Json &element : list)
        records.push_back(element.is_object() ? element : Json::object());
    return records;
}

QString recordValueText(const Json &record, const QString &field)
{
    if (!record.is_object() || !record.contains(key(field)))
        return {};
    return settingValueText(record[key(field)]);
}

// The field name decides alone, except for "status", where the list matters too. Roles and branch
// codes come from the draft, so edits not yet saved are offered as well.
QStringList recordFieldChoices(const QString &listKey, const QString &field, const Json &draft)
{
    if (field == u"role")
        return readTexts(fieldOf(draft, "roles"));
    if (field == u"branch") {
        QStringList codes;
        for (const Json &branch : readObjects(draft, "branches"))
            codes << recordValueText(branch, QStringLiteral("code"));
        return codes;
    }
    if (field == u"active" || field == u"required")
        return kYesNo;
    if (field == u"status") {
        if (listKey == u"branches" || listKey == u"accounts")
            return {QStringLiteral("Activa"), QStringLiteral("Inactiva")};
        return {QStringLiteral("Activo"), QStringLiteral("Inactivo"), QStringLiteral("Bloqueado")};
    }
    if (field == u"channel")
        return {QStringLiteral("SMS"), QStringLiteral("E-mail"), QStringLiteral("Interna")};
    if (field == u"currency")
        return {QStringLiteral("MZN"), QStringLiteral("USD"), QStringLiteral("ZAR")};
    if (field == u"type")
        return {QStringLiteral("Caixa"), QStringLiteral("Banco"), QStringLiteral("Carteira móvel")};
    return {};
}

bool isRecordFieldReadOnly(const QString &listKey, const QString &field, bool adding)
{
    if (adding)
        return false;
    // A branch code is what recordFieldChoices offers as the value of a "branch" field, so
    // changing it would leave such fields naming a code that no longer exists. In the other lists
    // the code stays open.
    return field == u"document" || field == u"stage" || field == u"event"
           || (field == u"code" && listKey == u"branches");
}

QString recordFieldHelp(const QString &field, bool readOnly)
{
    if (readOnly)
        return QStringLiteral("Identificador de referência preservado");
    if (field == u"body")
        return QStringLiteral("Variáveis: {instituicao}, {cliente}, {referencia}, {valor}");
    return {};
}

RecordValues initialRecordValues(const Json &list, std::optional<int> position, const QStringList &fields)
{
    // One side of the choice is a temporary, so the expression yields a copy, and the reference
    // keeps that copy alive to the end of the function.
    const Json &record = position ? recordAt(list, *position) : Json();
    RecordValues values;
    for (const QString &field : fields) {
        if (field == u"limit") {
            const bool present = record.is_object() && record.contains("limit");
            values.insert(field, present ? settingMoneyText(record["limit"]) : QString());
        } else {
            values.insert(field, recordValueText(record, field));
        }
    }
    return values;
}

// Judges the trimmed text but returns only the message, so trimming what gets stored is up to the
// caller. The empty check comes first and holds for every field; a field without a rule of its own
// needs nothing more.
std::optional<QString> validateRecordField(const QString &listKey, const QString &field, const QString &label,
                                           const QString &typed, std::optional<int> position, const Json &list)
{
    Q_UNUSED(listKey);
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Campo obrigatório.");
    if (field == u"next" || field == u"limit")
        return numberProblem(field, text, position, list);
    if (field == u"code" || field == u"prefix") {
        static const QRegularExpression identifier(QStringLiteral("^[A-Z0-9-]{2,16}$"));
        // "BR-01" passes; "A" is too short and "br-01" has lower-case letters. The form is checked
        // before the search for duplicates, so a malformed text gets the message about its form.
        if (!identifier.match(text).hasMatch())
            return QStringLiteral("Use 2–16 letras maiúsculas, números ou hífen.");
        if (repeatsIdentifier(field, text, position, list))
            return QStringLiteral("Este identificador já existe.");
        return std::nullopt;
    }
    if (field == u"phone") {
        // A throwaway field description lets the settings' own validator judge the phone, so no
        // second phone rule is kept here.
        SettingField phone;
        phone.key = QStringLiteral("phone");
        phone.label = label;
        phone.defaultValue = Json("");
        phone.required = true;
        return validateSetting(phone, text);
    }
    if (field == u"body")
        return unknownVariable(text);
    return std::nullopt;
}

void applyRecordValues(Json &list, std::optional<int> position, const QStringList &fields, const RecordValues &values)
{
    if (!list.is_array())
        list = Json::array();
    // Works on a copy of the stored record, which is how fields outside `fields` survive the edit.
    // A position without an object behind it starts from an empty record.
    Json record = position ? recordAt(list, *position) : Json::object();
    if (!record.is_object())
        record = Json::object();
    for (const QString &field : fields) {
        QString text = values.value(field);
        if (field == u"limit") {
            // An amount the reader cannot take stays as typed; validation
            // keeps such a text from getting here in the editor.
            if (const std::optional<Json> amount = settingMoneyValue(text))
                text = settingValueText(*amount);
        }
        // Each value is stored as a JSON string, numbers included: a limit typed as 50.000,00 goes
        // in as the text 50000. A field missing from `values` is written as an empty text.
        record[key(field)] = key(text);
    }
    // A position that the list does not have appends the record, just as adding does.
    if (position && *position >= 0 && *position < int(list.size()))
        list[std::size_t(*position)] = std::move(record);
    else
        list.push_back(std::move(record));
}
