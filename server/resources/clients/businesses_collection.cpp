/*
 * Describes legal-entity clients as data for the generic collection routes: the columns read,
 * searched and sorted, the body keys that may be written, the roles allowed to write and the audit
 * names. Small builders make one FieldSpec per body key, whose `read` function turns the JSON
 * value into the QVariant to store and records a refusal in the BodyReader when the value does not
 * fit. An invalid QVariant therefore stands for a blank as well as for a refused value, and the
 * reader's refusals tell the two apart. businessesCollection puts the fields, the row shape and
 * the SQL pieces together, and registerBusinessRoutes registers two variants of the result.
 */
#include "server/resources/clients/businesses_collection.h"

#include "server/api/body_reader.h"
#include "server/api/collection_routes.h"

#include <QRegularExpression>

namespace server {

namespace {

// The record's keys in answer order.
std::shared_ptr<const RowJson> businessShape()
{
    using Kind = RowFieldKind;
    // Two keys may share a column: "tax_number" and "nuit" both give tax_number, while "name"
    // gives the trading name or else the legal name. Fields are looked up by column name, so a
    // column added here must also be in the select list of businessesCollection.
    return std::make_shared<const RowJson>(std::vector<RowField>{
        {"id", u"id"_qs},
        {"code", u"code"_qs},
        {"legal_name", u"legal_name"_qs},
        {"trading_name", u"trading_name"_qs},
        {"name", u"trading_name"_qs, Kind::TextOrElse, u"legal_name"_qs},
        {"registration_number", u"registration_number"_qs},
        {"tax_number", u"tax_number"_qs},
        {"nuit", u"tax_number"_qs},
        {"entity_type", u"entity_type"_qs, Kind::OptionalText},
        {"license_number", u"license_number"_qs, Kind::OptionalText},
        {"phone", u"phone"_qs},
        {"email", u"email"_qs, Kind::OptionalText},
        {"address", u"address"_qs},
        {"city", u"city"_qs, Kind::OptionalText},
        {"activity", u"activity"_qs},
        {"representative", u"representative"_qs},
        {"politically_exposed", u"politically_exposed"_qs, Kind::OptionalFlag},
        {"notify", u"notify"_qs, Kind::OptionalFlag},
        {"receive_notifications", u"receive_notifications"_qs, Kind::OptionalFlag},
        {"location", u"location"_qs, Kind::OptionalText},
        {"active", u"active"_qs, Kind::Flag},
        {"created_at", u"created_at"_qs},
        {"updated_at", u"updated_at"_qs},
        {"version", u"version"_qs, Kind::Whole},
    });
}

// Builds a free-text field. Both sentences are made from the label up front, and the reading
// function captures its own by value, so it stays valid after this builder returns.
FieldSpec textField(std::string key, QString column, bool required, QString label)
{
    const QString wrongType = u"Indique um texto em «"_qs + label + u"»."_qs;
    FieldSpec field;
    field.bodyKey = std::move(key);
    field.column = std::move(column);
    field.required = required;
    field.missingMessage = u"Preencha «"_qs + label + u"»."_qs;
    field.read = [wrongType](BodyReader &reader, const std::string &bodyKey) -> QVariant {
        const std::optional<QString> text = reader.text(bodyKey, wrongType);
        // A text of 500 characters passes and one of 501 is refused, with the same sentence as a
        // value of the wrong type.
        if (text && text->size() > 500) {
            reader.refuse(wrongType);
            return {};
        }
        return text ? QVariant(*text) : QVariant();
    };
    return field;
}

// Extends textField with a second step: the type and length checks run first, then `normalise`
// either returns the text to store or nothing, which refuses the value with `refusal`.
FieldSpec checkedText(std::string key, QString column, bool required, QString label, QString refusal,
                      std::function<std::optional<QString>(const QString &)> normalise)
{
    FieldSpec field = textField(std::move(key), std::move(column), required, std::move(label));
    // The plain reader must be copied before field.read is replaced below, because the new
    // function calls it.
    const auto plain = field.read;
    field.read = [plain, refusal, normalise](BodyReader &reader, const std::string &bodyKey) -> QVariant {
        const QVariant text = plain(reader, bodyKey);
        // A blank goes through without the format check, so an optional email can be left empty. A
        // value the plain reader has already refused also leaves here, which avoids a second
        // refusal for the same key.
        if (text.isNull() || text.toString().isEmpty())
            return text;
        const std::optional<QString> normalised = normalise(text.toString());
        if (!normalised) {
            reader.refuse(refusal);
            return {};
        }
        return *normalised;
    };
    return field;
}

// Accepts a JSON boolean as it is and a string through readYesNo; a number, list or object is
// refused. The field is left without a missing message, unlike the required ones.
FieldSpec yesNoField(std::string key, QString column, QString label)
{
    FieldSpec field;
    field.bodyKey = std::move(key);
    field.column = std::move(column);
    const QString refusal = u"Responda Sim ou Não em «"_qs + label + u"»."_qs;
    field.read = [refusal](BodyReader &reader, const std::string &bodyKey) -> QVariant {
        // at() needs the key to be in the body, so this function may only be called for a key that
        // is present.
        const Json &value = reader.body().at(bodyKey);
        if (value.is_boolean())
            return value.get<bool>();
        if (!value.is_string()) {
            reader.refuse(refusal);
            return {};
        }
        switch (readYesNo(QString::fromStdString(value.get<std::string>()))) {
        case YesNo::Yes: return true;
        case YesNo::No: return false;
        // A blank answer gives an invalid QVariant without a refusal: "not answered" is kept apart
        // from "no".
        case YesNo::Blank: return {};
        case YesNo::Invalid: break;
        }
        reader.refuse(refusal);
        return {};
    };
    return field;
}

// Takes a real flag through reader.flag and not the typed answers of yesNoField. It belongs to the
// editing variant alone, see registerBusinessRoutes.
FieldSpec activeField()
{
    FieldSpec field;
    field.bodyKey = "active";
    field.column = u"active"_qs;
    field.read = [](BodyReader &reader, const std::string &bodyKey) -> QVariant {
        const std::optional<bool> flag = reader.flag(bodyKey, u"Indique se a empresa está activa."_qs);
        return flag ? QVariant(*flag) : QVariant();
    };
    field.required = true;
    field.missingMessage = u"Indique se a empresa está activa."_qs;
    return field;
}

// Exactly nine digits: "012345678" passes and "12345678" does not. The text is returned unchanged
// and never turned into a number, so leading zeros survive.
std::optional<QString> nuit(const QString &text)
{
    static const QRegularExpression pattern(u"^[0-9]{9}$"_qs);
    return pattern.match(text).hasMatch() ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> email(const QString &text)
{
    return isEmailAddress(text) ? std::optional<QString>(text) : std::nullopt;
}

} // namespace

// Trims and lowercases before comparing, so " SIM " becomes "sim" and gives Yes, while "talvez"
// gives Invalid. "nao" is listed beside "não" for answers typed without the accent.
YesNo readYesNo(const QString &text)
{
    const QString answer = text.trimmed().toLower();
    if (answer.isEmpty())
        return YesNo::Blank;
    if (answer == u"sim" || answer == u"yes" || answer == u"true")
        return YesNo::Yes;
    if (answer == u"não" || answer == u"nao" || answer == u"no" || answer == u"false")
        return YesNo::No;
    return YesNo::Invalid;
}

std::shared_ptr<const WritableCollection> businessesCollection()
{
    auto collection = std::make_shared<WritableCollection>();
    const std::shared_ptr<const RowJson> shape = businessShape();
    // The members are given by position, so their order must follow CollectionSpec. The sort key
    // "name" orders by legal_name although the answer's "name" prefers the trading name, and
    // "status" orders by the `active` column.
    collection->spec = CollectionSpec{
        u"businesses"_qs,
        u"id, code, legal_name, trading_name, registration_number, tax_number, entity_type, license_number, phone, "
        "email, address, city, activity, representative, politically_exposed, notify, receive_notifications, "
        "location, active, created_at, updated_at, version"_qs,
        {u"legal_name"_qs, u"trading_name"_qs, u"tax_number"_qs, u"registration_number"_qs, u"phone"_qs},
        {{u"created_at"_qs, u"created_at"_qs}, {u"name"_qs, u"legal_name"_qs, true}, {u"status"_qs, u"active"_qs}},
        u"created_at DESC, id DESC"_qs,
        u"deleted_at IS NULL"_qs,
        [shape](const SqlRow &row) { return shape->toJson(row); },
        shape,
    };
    collection->fields = {
        textField("legalName", u"legal_name"_qs, true, u"Denominação legal"_qs),
        textField("tradingName", u"trading_name"_qs, true, u"Nome comercial"_qs),
        textField("registrationNumber", u"registration_number"_qs, true, u"NUEL / Registo"_qs),
        checkedText("taxNumber", u"tax_number"_qs, true, u"NUIT"_qs, u"O NUIT deve ter 9 dígitos."_qs, nuit),
        textField("entityType", u"entity_type"_qs, false, u"Tipo de entidade"_qs),
        textField("licenseNumber", u"license_number"_qs, false, u"Número da licença"_qs),
        checkedText("phone", u"phone"_qs, true, u"Telefone"_qs, u"Indique um telefone moçambicano válido."_qs,
                    normaliseMozambicanPhone),
        checkedText("email", u"email"_qs, false, u"Email"_qs, u"Indique um email válido."_qs, email),
        textField("address", u"address"_qs, true, u"Endereço"_qs),
        textField("city", u"city"_qs, false, u"Cidade"_qs),
        textField("activity", u"activity"_qs, true, u"Actividade"_qs),
        textField("representative", u"representative"_qs, true, u"Representante"_qs),
        yesNoField("politicallyExposed", u"politically_exposed"_qs, u"Politicamente exposta?"_qs),
        yesNoField("notify", u"notify"_qs, u"Notificar?"_qs),
        yesNoField("receiveNotifications", u"receive_notifications"_qs, u"Receber notificações?"_qs),
        textField("location", u"location"_qs, false, u"Localização GPS"_qs),
    };
    collection->codePrefix = u"EMP"_qs;
    collection->rights = WriteRights{{Role::Manager, Role::Operator}, u"businesses"_qs};
    collection->auditCreate = u"client.create"_qs;
    collection->auditUpdate = u"client.update"_qs;
    collection->auditDelete = u"client.delete"_qs;
    // Goes together with the condition "deleted_at IS NULL" in the spec above: the row stays in
    // the table and that condition keeps it out of what is read. Change both or neither.
    collection->softDelete = true;
    return collection;
}

void registerBusinessRoutes(ApiRoutes &routes)
{
    // `active` is set on creation by the table's default and changed by edits only.
    auto creatable = businessesCollection();
    // A copy, so that adding `active` does not touch the field list used for creation.
    auto editable = std::make_shared<WritableCollection>(*creatable);
    editable->fields.push_back(activeField());
    // The two calls share one path and split the work: the first takes list and creation with
    // updating switched off, the second takes PATCH and delete with the list switched off, so the
    // list is not registered twice.
    registerCollectionRoutes(routes, "/businesses", creatable, {.list = true, .create = true, .update = std::nullopt});
    registerCollectionRoutes(routes, "/businesses", editable,
                             {.list = false, .update = Method::Patch, .remove = true});
}

} // namespace server
