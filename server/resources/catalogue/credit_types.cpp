/*
 * Lists and creates an organisation's credit types, next to a built-in one that is made in code
 * and not read from the table. Creation validates the body, inserts the row, writes an audit entry
 * and answers in the shape the list uses. The right to write is checked in the route and not in
 * createCreditType, so another caller has to check it first.
 */
#include "server/resources/catalogue/credit_types.h"

#include "server/api/api_routes.h"
#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <QRegularExpression>

namespace server {

namespace {

// A fixed id for the built-in type, the same in every organisation.
const char *const kBuiltinCreditTypeId = "00000000-0000-4000-8000-000000000001";
// Shared by the lookup before the insert and the unique constraint behind it, so the client reads
// the same text whichever finds the duplicate.
const QString kDuplicateCodeMessage = u"Já existe uma categoria com este código."_qs;

// Has the same keys as ownType, so a key added to one belongs in the other; `builtin` tells the
// two apart.
Json builtinType()
{
    Json type = Json::object();
    type["id"] = kBuiltinCreditTypeId;
    type["code"] = QString::fromUtf16(kBuiltinCreditTypeCode).toStdString();
    type["name"] = "Pessoal";
    type["description"] = "Crédito pessoal a particulares.";
    type["active"] = true;
    type["builtin"] = true;
    return type;
}

Json ownType(const SqlRow &row)
{
    Json type = Json::object();
    type["id"] = row.text(u"id"_qs).toStdString();
    type["code"] = row.text(u"code"_qs).toStdString();
    type["name"] = row.text(u"name"_qs).toStdString();
    type["description"] = row.text(u"description"_qs).toStdString();
    type["active"] = row.flag(u"active"_qs);
    type["builtin"] = false;
    return type;
}

// Accepts "auto" and "credito-auto"; refuses "a" for its length, and "Auto", "-auto" and
// "auto--novo" for the pattern, which wants a letter or digit on both sides of each hyphen.
bool isSlug(const std::string &code)
{
    static const QRegularExpression pattern(u"^[a-z0-9]+(-[a-z0-9]+)*$"_qs);
    return code.size() >= 2 && code.size() <= 160 && pattern.match(QString::fromStdString(code)).hasMatch();
}

} // namespace

bool creditTypeExists(Transaction &tx, const QString &organizationId, const QString &code)
{
    // Answered without a query, which also makes the built-in code count as taken when an
    // organisation tries to create it.
    if (code == QString::fromUtf16(kBuiltinCreditTypeCode))
        return true;
    return tx.one(u"SELECT id FROM credit_types WHERE organization_id = ? AND code = ?"_qs, {organizationId, code})
        .has_value();
}

Json listCreditTypes(Transaction &tx, const QString &organizationId)
{
    Json data = Json::array();
    data.push_back(builtinType());
    for (const SqlRow &row : tx.all(u"SELECT id, code, name, description, active FROM credit_types "
                                    "WHERE organization_id = ? ORDER BY created_at ASC, id ASC"_qs,
                                    {organizationId}))
        data.push_back(ownType(row));
    Json answer = Json::object();
    // Counts the built-in type too, so the total is at least 1.
    answer["total"] = data.size();
    answer["data"] = std::move(data);
    return answer;
}

Json createCreditType(Transaction &tx, const QString &organizationId, const QString &actorId,
                      const QString &actorName, const Json &body)
{
    BodyReader reader(body);
    // The code is the client's slug of the name, stored exactly as sent.
    const Json &codeValue = reader.has("code") ? body.at("code") : Json();
    // A code that is missing or not a text becomes empty, which isSlug refuses, so these cases
    // share the message for a malformed code.
    const std::string code = codeValue.is_string() ? codeValue.get<std::string>() : std::string();
    if (!isSlug(code))
        reader.refuse(u"O código da categoria deve ter pelo menos dois caracteres: letras minúsculas, dígitos e "
                      "hífens."_qs);
    const QString name = reader.requiredText("name", 1, 160, u"Indique o nome da categoria."_qs);
    const std::optional<QString> description = reader.text(
        "description", u"A descrição da categoria deve ser um texto de até 2000 caracteres."_qs);
    // The size is in UTF-16 units, so a character outside the basic plane, such as an emoji,
    // counts as two.
    if (description && description->size() > 2000)
        reader.refuse(u"A descrição da categoria deve ser um texto de até 2000 caracteres."_qs);
    // Only a well-formed code is looked up, so a malformed one is not also searched for as a
    // duplicate.
    if (isSlug(code) && creditTypeExists(tx, organizationId, QString::fromStdString(code)))
        reader.refuse(kDuplicateCodeMessage);
    // Stands after the last refusal and before the first write; a new validation has to go above
    // it.
    reader.check();

    const QString id = QString::fromStdString(newUuid());
    const QString now = utcNowText();
    try {
        // The lookup above cannot see a row that another transaction has not yet committed, so the
        // unique constraint decides. The savepoint confines a failed insert, leaving the outer
        // transaction usable when the violation is caught.
        tx.inSavepoint([&](Transaction &inner) {
            inner.exec(u"INSERT INTO credit_types (id, organization_id, code, name, description, active, created_by, "
                       "created_at, updated_at, version) VALUES (?, ?, ?, ?, ?, TRUE, ?, ?, ?, 1)"_qs,
                       {id, organizationId, QString::fromStdString(code), name, description.value_or(u""_qs),
                        actorId, now, now});
        });
    } catch (const UniqueViolation &) {
        throw Unprocessable(kDuplicateCodeMessage.toStdString());   // written meanwhile by another request
    }

    // The entry is filed under `product.update`, so the `credit_type_created` key is what marks it
    // as a new type. It is written in the same transaction as the row, and both are kept or lost
    // together.
    Json details = Json::object();
    details["credit_type_created"] = code;
    details["name"] = name.toStdString();
    writeAudit(tx, AuditEntry{organizationId, u"product.update"_qs, actorId, actorName, id,
                              QString::fromStdString(code), details, u"Categoria de crédito criada."_qs});

    // Built from the values just stored instead of a second read, so it has to keep step with
    // ownType. A missing description is stored and answered as empty text.
    Json type = Json::object();
    type["id"] = id.toStdString();
    type["code"] = code;
    type["name"] = name.toStdString();
    type["description"] = description.value_or(u""_qs).toStdString();
    type["active"] = true;
    type["builtin"] = false;
    return type;
}

void registerCreditTypeRoutes(ApiRoutes &routes)
{
    routes.get("/credit-types", [](const Request &, const Caller &caller, Transaction &tx) {
        return Answer::ok(listCreditTypes(tx, caller.organizationId()));
    });
    routes.add(Method::Post, "/credit-types", [](const Request &request, const Caller &caller, Transaction &tx) {
        // The role is checked before the body is parsed, so a caller without the right is turned
        // away whatever was sent.
        caller.requireWrite({Role::Manager}, u"products"_qs);
        return Answer::created(createCreditType(tx, caller.organizationId(), caller.userId(), caller.displayName(),
                                                request.json()));
    });
}

} // namespace server
