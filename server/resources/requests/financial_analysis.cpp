/*
 * Stores the financial analysis of a credit request, with its guarantee items and a payment
 * capacity derived from three amounts. The body is parsed into an Analysis while refusals gather
 * in the reader, and nothing is written before reader.check(). Saving deletes the earlier analysis
 * and items before it inserts the new ones, so a second call replaces and does not merge. After
 * that the request row is updated, the audit entry is written and the record is read back for the
 * answer.
 */
#include "server/resources/requests/financial_analysis.h"

#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/http/http_error.h"
#include "server/resources/requests/request_records.h"
#include "server/resources/requests/request_writes.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

#include <array>

namespace server {

namespace {

// The refusal text in readItems spells out this number, so the two must change together.
constexpr std::size_t kMaxGuaranteeItems = 20;
constexpr int kMaxTextLength = 4000;

struct GuaranteeItem
{
    QString type;
    QString description;
    qint64 valueCents = 0;
    std::optional<QString> owner;
    std::optional<QString> registration;
};

// The defaults stand in for refused fields while reading goes on; reader.check() keeps them from
// being stored.
struct Analysis
{
    qint64 incomeCents = 0;
    qint64 expensesCents = 0;
    qint64 obligationsCents = 0;
    QString opinion;
    QString creditHistory;
    QString guarantees;
    std::optional<QString> notes;
    std::vector<GuaranteeItem> items;
};

qint64 readAmount(BodyReader &reader, const std::string &key, const QString &label)
{
    // The label brings its own article: "o rendimento" gives "Indique o rendimento em centavos, um
    // número inteiro não negativo."
    const QString refusal = u"Indique "_qs + label + u" em centavos, um número inteiro não negativo."_qs;
    const std::optional<qint64> value = reader.whole(key, refusal);
    // An absent amount is refused like a negative one, so a client without obligations must be
    // sent as an explicit 0.
    if (!value || *value < 0) {
        reader.refuse(refusal);
        return 0;
    }
    return *value;
}

QString readLongText(BodyReader &reader, const std::string &key, const QString &refusal)
{
    const std::optional<QString> text = reader.text(key, refusal);
    if (text && text->size() > kMaxTextLength)
        reader.refuse(refusal);
    return text.value_or(QString());
}

// Gives no value for a key that is missing, not a string, blank after trimming or longer than 500.
// readItems refuses the item when this happens to type or description; for owner and registration
// it means that nothing is stored.
std::optional<QString> itemText(const Json &item, const char *key)
{
    const auto found = item.find(key);
    if (found == item.end() || !found->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(found->get<std::string>()).trimmed();
    if (text.isEmpty() || text.size() > 500)
        return std::nullopt;
    return text;
}

std::vector<GuaranteeItem> readItems(BodyReader &reader)
{
    std::vector<GuaranteeItem> items;
    // An absent or null list counts as no guarantees. As saving replaces the stored items, leaving
    // the key out also removes the earlier ones.
    if (!reader.has("guaranteeItems") || reader.isNull("guaranteeItems"))
        return items;
    const Json &list = reader.body().at("guaranteeItems");
    if (!list.is_array()) {
        reader.refuse(u"As garantias devem ser uma lista."_qs);
        return items;
    }
    if (list.size() > kMaxGuaranteeItems) {
        reader.refuse(u"Indique no máximo 20 garantias."_qs);
        return items;
    }
    const QString itemRefusal =
        u"Cada garantia precisa de tipo, descrição e valor em centavos (número inteiro não negativo)."_qs;
    for (const Json &entry : list) {
        if (!entry.is_object()) {
            reader.refuse(itemRefusal);
            continue;
        }
        GuaranteeItem item;
        const std::optional<QString> type = itemText(entry, "type");
        const std::optional<QString> description = itemText(entry, "description");
        const auto value = entry.find("valueCents");
        // The order of the tests matters: the iterator is compared with end() before it is
        // dereferenced, and the type is tested before get(). A value such as 1500.0 is refused
        // because JSON reads it as a floating-point number.
        if (!type || !description || value == entry.end() || !value->is_number_integer() || value->get<qint64>() < 0) {
            reader.refuse(itemRefusal);
            continue;
        }
        item.type = *type;
        item.description = *description;
        item.valueCents = value->get<qint64>();
        item.owner = itemText(entry, "owner");
        item.registration = itemText(entry, "registration");
        items.push_back(std::move(item));
    }
    return items;
}

Analysis readAnalysis(BodyReader &reader)
{
    Analysis analysis;
    analysis.incomeCents = readAmount(reader, "incomeCents", u"o rendimento"_qs);
    analysis.expensesCents = readAmount(reader, "expensesCents", u"as despesas"_qs);
    analysis.obligationsCents = readAmount(reader, "obligationsCents", u"as obrigações"_qs);
    const QString opinionRefusal = u"Indique o parecer: favorável, condicionado ou desfavorável."_qs;
    analysis.opinion = reader.text("opinion", opinionRefusal).value_or(QString());
    static const std::array<QString, 3> opinions{u"favourable"_qs, u"conditional"_qs, u"unfavourable"_qs};
    // An absent opinion has become an empty string by now, matches none of the three codes and is
    // refused here.
    if (std::find(opinions.begin(), opinions.end(), analysis.opinion) == opinions.end())
        reader.refuse(opinionRefusal);
    analysis.creditHistory = readLongText(reader, "creditHistory", u"O histórico de crédito deve ser texto."_qs);
    analysis.guarantees = readLongText(reader, "guarantees", u"O resumo das garantias deve ser texto."_qs);
    const QString notes = readLongText(reader, "notes", u"As notas devem ser texto."_qs);
    // Empty notes are stored as NULL, while an empty credit history or guarantee summary stays an
    // empty string.
    if (!notes.isEmpty())
        analysis.notes = notes;
    analysis.items = readItems(reader);
    return analysis;
}

} // namespace

Json saveFinancialAnalysis(Transaction &tx, const Caller &caller, const QString &id, const Json &body)
{
    caller.requireWrite({Role::Analyst, Role::Manager}, u"financial-analysis"_qs);
    BodyReader reader(body);
    const SqlRow current = currentRequest(tx, caller, id, body);
    // Tested before the fields are read, so a request in another stage gets this answer and not a
    // list of field refusals.
    if (current.text(u"stage"_qs) != u"analysis")
        throw Unprocessable("A análise financeira só pode ser registada com o pedido em análise.");
    const Analysis analysis = readAnalysis(reader);
    reader.check();

    // Sums of three non-negative 64-bit values cannot overflow in 128 bits.
    const __int128 free = __int128(analysis.incomeCents) - analysis.expensesCents - analysis.obligationsCents;
    // A negative remainder is stored as 0. With an income of 50000, expenses of 30000 and
    // obligations of 12000 the capacity is 8000; with obligations of 25000 the remainder is -5000
    // and the capacity 0.
    const qint64 capacity = free > 0 ? (free > INT64_MAX ? INT64_MAX : qint64(free)) : 0;
    const QString now = utcNowText();
    tx.exec(u"DELETE FROM request_analyses WHERE request_id = ?"_qs, {id});
    tx.exec(u"INSERT INTO request_analyses (request_id, organization_id, income_cents, expenses_cents, "
            "obligations_cents, payment_capacity_cents, opinion, credit_history, guarantees, notes, saved_by, "
            "saved_by_name, saved_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
            {id, caller.organizationId(), analysis.incomeCents, analysis.expensesCents, analysis.obligationsCents,
             capacity, analysis.opinion, analysis.creditHistory, analysis.guarantees,
             analysis.notes ? QVariant(*analysis.notes) : QVariant(), caller.userId(), caller.displayName(), now});
    tx.exec(u"DELETE FROM request_guarantee_items WHERE request_id = ?"_qs, {id});
    // Positions start at 1 and follow the order of the submitted list, so three items get 1, 2 and
    // 3.
    qint64 position = 0;
    for (const GuaranteeItem &item : analysis.items) {
        tx.exec(u"INSERT INTO request_guarantee_items (request_id, position, type, description, value_cents, owner, "
                "registration) VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
                {id, ++position, item.type, item.description, item.valueCents,
                 item.owner ? QVariant(*item.owner) : QVariant(),
                 item.registration ? QVariant(*item.registration) : QVariant()});
    }
    // The clause leaves the stage as it is; it gives updateRequest something to set, so that the
    // request itself is updated along with its analysis.
    updateRequest(tx, caller, current, u"stage = stage"_qs, {});

    // The audit entry carries the opinion, the capacity and the number of items, but not the
    // amounts entered or the free texts.
    Json details = Json::object();
    details["opinion"] = analysis.opinion.toStdString();
    details["payment_capacity_cents"] = capacity;
    details["guarantee_items"] = analysis.items.size();
    writeAudit(tx, caller, u"request.financial_analysis.saved"_qs, id, current.text(u"code"_qs), details);
    return requestRecord(tx, caller.organizationId(), id);
}

} // namespace server
