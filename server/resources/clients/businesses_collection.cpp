#include "server/resources/clients/businesses_collection.h"

#include "server/api/body_reader.h"
#include "server/api/collection_routes.h"

#include <QRegularExpression>

namespace server {

namespace {

void optionalJsonText(const SqlRow &row, const QString &column, Json &record, const char *key)
{
    record[key] = row.isNull(column) ? Json() : Json(row.text(column).toStdString());
}

Json optionalFlag(const SqlRow &row, const QString &column)
{
    return row.isNull(column) ? Json() : Json(row.flag(column));
}

Json businessJson(const SqlRow &row)
{
    Json record = Json::object();
    record["id"] = row.text(u"id"_qs).toStdString();
    record["code"] = row.text(u"code"_qs).toStdString();
    record["legal_name"] = row.text(u"legal_name"_qs).toStdString();
    record["trading_name"] = row.text(u"trading_name"_qs).toStdString();
    const QString trading = row.text(u"trading_name"_qs);
    record["name"] = (trading.isEmpty() ? row.text(u"legal_name"_qs) : trading).toStdString();
    record["registration_number"] = row.text(u"registration_number"_qs).toStdString();
    record["tax_number"] = row.text(u"tax_number"_qs).toStdString();
    record["nuit"] = row.text(u"tax_number"_qs).toStdString();
    optionalJsonText(row, u"entity_type"_qs, record, "entity_type");
    optionalJsonText(row, u"license_number"_qs, record, "license_number");
    record["phone"] = row.text(u"phone"_qs).toStdString();
    optionalJsonText(row, u"email"_qs, record, "email");
    record["address"] = row.text(u"address"_qs).toStdString();
    optionalJsonText(row, u"city"_qs, record, "city");
    record["activity"] = row.text(u"activity"_qs).toStdString();
    record["representative"] = row.text(u"representative"_qs).toStdString();
    record["politically_exposed"] = optionalFlag(row, u"politically_exposed"_qs);
    record["notify"] = optionalFlag(row, u"notify"_qs);
    record["receive_notifications"] = optionalFlag(row, u"receive_notifications"_qs);
    optionalJsonText(row, u"location"_qs, record, "location");
    record["active"] = row.flag(u"active"_qs);
    record["created_at"] = row.text(u"created_at"_qs).toStdString();
    record["updated_at"] = row.text(u"updated_at"_qs).toStdString();
    record["version"] = row.whole(u"version"_qs);
    return record;
}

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
        if (text && text->size() > 500) {
            reader.refuse(wrongType);
            return {};
        }
        return text ? QVariant(*text) : QVariant();
    };
    return field;
}

FieldSpec checkedText(std::string key, QString column, bool required, QString label, QString refusal,
                      std::function<std::optional<QString>(const QString &)> normalise)
{
    FieldSpec field = textField(std::move(key), std::move(column), required, std::move(label));
    const auto plain = field.read;
    field.read = [plain, refusal, normalise](BodyReader &reader, const std::string &bodyKey) -> QVariant {
        const QVariant text = plain(reader, bodyKey);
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

FieldSpec yesNoField(std::string key, QString column, QString label)
{
    FieldSpec field;
    field.bodyKey = std::move(key);
    field.column = std::move(column);
    const QString refusal = u"Responda Sim ou Não em «"_qs + label + u"»."_qs;
    field.read = [refusal](BodyReader &reader, const std::string &bodyKey) -> QVariant {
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
        case YesNo::Blank: return {};
        case YesNo::Invalid: break;
        }
        reader.refuse(refusal);
        return {};
    };
    return field;
}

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
    collection->spec = CollectionSpec{
        u"businesses"_qs,
        u"id, code, legal_name, trading_name, registration_number, tax_number, entity_type, license_number, phone, "
        "email, address, city, activity, representative, politically_exposed, notify, receive_notifications, "
        "location, active, created_at, updated_at, version"_qs,
        {u"legal_name"_qs, u"trading_name"_qs, u"tax_number"_qs, u"registration_number"_qs, u"phone"_qs},
        {{u"created_at"_qs, u"created_at"_qs}, {u"name"_qs, u"legal_name"_qs, true}, {u"status"_qs, u"active"_qs}},
        u"created_at DESC, id DESC"_qs,
        u"deleted_at IS NULL"_qs,
        businessJson,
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
    collection->softDelete = true;
    return collection;
}

void registerBusinessRoutes(ApiRoutes &routes)
{
    // `active` is set on creation by the table's default and changed by edits only.
    auto creatable = businessesCollection();
    auto editable = std::make_shared<WritableCollection>(*creatable);
    editable->fields.push_back(activeField());
    registerCollectionRoutes(routes, "/businesses", creatable, {.list = true, .create = true, .update = std::nullopt});
    registerCollectionRoutes(routes, "/businesses", editable,
                             {.list = false, .update = Method::Patch, .remove = true});
}

} // namespace server
