/*
 * Creates a credit request in the "documentation" stage. The body is read into a RequestInput,
 * client and product are looked up, and the term and amount are held against the product's limits,
 * with refusals gathered in one BodyReader. Only after reader.check() does the risk check run and
 * the row get inserted. The order of the writes matters: the request first carries its own id as a
 * provisional code, and the real code is assigned together with the audit entry as the last
 * database step.
 */
#include "server/resources/requests/request_creation.h"

#include "core/domain/money.h"
#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/api/record_codes.h"
#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/resources/clients/client_risk.h"
#include "server/api/organization_today.h"
#include "server/api/sequence_prefix.h"
#include "server/resources/requests/request_records.h"
#include "server/ledger/product_schedule.h"
#include "server/resources/requests/request_writes.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

// Beyond these no product's schedule makes sense; they also keep hostile
// values away from the schedule routine.
constexpr qint64 kMaxMonths = 600;
constexpr qint64 kMaxTermDays = 3660;
// The refusal text in readInput names this limit, so both must change together.
constexpr int kMaxNoteLength = 2000;
// A trillion meticais: far beyond any credit, and every sum of the schedule
// stays well inside 64 bits.
constexpr qint64 kMaxAmountCents = 100'000'000'000'000;

struct RequestInput
{
    std::optional<QString> clientId;
    std::optional<QString> productId;
    std::optional<qint64> amountCents;
    std::optional<qint64> months;
    std::optional<qint64> termDays;
    std::optional<QString> reason;
    std::optional<QString> purpose;
};

RequestInput readInput(BodyReader &reader)
{
    RequestInput input;
    input.clientId = reader.uuid("clientId", true);
    input.productId = reader.uuid("productId", true);
    const QString amountRefusal = u"Indique o montante do pedido."_qs;
    input.amountCents = reader.whole("amountCents", amountRefusal);
    // whole() already has the text for a value of the wrong kind, so this branch covers only the
    // missing key. The later branches need a value to compare.
    if (!input.amountCents && !reader.has("amountCents"))
        reader.refuse(amountRefusal);
    else if (input.amountCents && *input.amountCents < 1)
        reader.refuse(u"O montante do pedido deve ser maior que zero."_qs);
    else if (input.amountCents && *input.amountCents > kMaxAmountCents)
        reader.refuse(u"O montante do pedido é demasiado alto."_qs);
    input.months = reader.whole("months", u"Indique o prazo em meses."_qs);
    input.termDays = reader.whole("termDays", u"Indique o prazo em dias."_qs);
    const QString noteRefusal = u"As notas do pedido devem ser texto até 2000 caracteres."_qs;
    // Both notes follow the same rule, so the loop walks over pairs of key and target field. The
    // pointers write straight into input.
    for (auto [key, target] : {std::pair{"reason", &input.reason}, std::pair{"purpose", &input.purpose}}) {
        *target = reader.text(key, noteRefusal);
        if (*target && target->value().size() > kMaxNoteLength)
            reader.refuse(noteRefusal);
        // An empty note counts as not sent and ends up as NULL in the table.
        if (*target && target->value().isEmpty())
            target->reset();
    }
    return input;
}

// With 3, 24 and "meses" the text reads "O prazo deve estar entre 3 e 24 meses."
QString bounds(qint64 minimum, qint64 maximum, const QString &unit)
{
    return u"O prazo deve estar entre "_qs + QString::number(minimum) + u" e "_qs + QString::number(maximum) + u' '
        + unit + u'.';
}

// The term rules of the product; months is 1 for day and week products.
void checkTerm(BodyReader &reader, const SqlRow &product, RequestInput &input)
{
    const QString unit = product.text(u"term_unit"_qs);
    // Products in weeks are also entered and bounded in days. Whatever months value the body held
    // is overwritten.
    if (unit == u"days" || unit == u"weeks") {
        input.months = 1;
        if (!input.termDays || *input.termDays < 1 || *input.termDays > kMaxTermDays) {
            reader.refuse(u"Indique o prazo em dias."_qs);
            return;
        }
        const qint64 minimum = product.whole(u"min_term_days"_qs);
        const qint64 maximum = product.whole(u"max_term_days"_qs);
        // A maximum of 0 means that the product sets no upper limit, and the general one is shown
        // instead. With a minimum of 7 and a maximum of 0, a term of 5 days is answered with
        // "entre 7 e 3660 dias".
        if (*input.termDays < minimum || (maximum > 0 && *input.termDays > maximum))
            reader.refuse(bounds(minimum, maximum > 0 ? maximum : kMaxTermDays, u"dias"_qs));
    } else {
        // Days sent for a product counted in months are dropped, so term_days is stored as NULL.
        input.termDays.reset();
        if (!input.months || *input.months < 1 || *input.months > kMaxMonths) {
            reader.refuse(u"Indique o prazo em meses."_qs);
            return;
        }
        const qint64 minimum = product.whole(u"min_months"_qs);
        const qint64 maximum = product.whole(u"max_months"_qs);
        if (*input.months < minimum || (maximum > 0 && *input.months > maximum))
            reader.refuse(bounds(minimum, maximum > 0 ? maximum : kMaxMonths, u"meses"_qs));
    }
    const std::vector<RateTier> tiers = scheduleProductOf(product).rateTiers;
    // Both branches return early on an unusable term, so months holds a value here. A term can be
    // within the product's bounds and still fall between tiers: with tiers for 1 to 3 and 6 to 12
    // months, 4 months is refused. A product without tiers skips the test.
    if (!tiers.empty() && !rateTierFor(tiers, termInProductUnit(unit, *input.months, input.termDays)))
        reader.refuse(u"Nenhum escalão do produto cobre este prazo."_qs);
}

void checkAmount(BodyReader &reader, const SqlRow &product, qint64 amountCents)
{
    const qint64 minimum = product.whole(u"min_amount_cents"_qs);
    const qint64 maximum = product.whole(u"max_amount_cents"_qs);
    if (maximum > 0 && (amountCents < minimum || amountCents > maximum)) {
        // Both ends of the range are allowed, and the text shows them as formatted money, not as
        // cents.
        reader.refuse(u"O montante deve estar entre "_qs + Money(minimum).toString() + u" e "_qs
                      + Money(maximum).toString() + u'.');
    }
}

// A client the risk model blocks gets no new request until someone records
// an exceptional "approve" decision.
void refuseBlockedClient(Transaction &tx, const QString &organizationId, const QString &clientId, QDate today)
{
    // This throws at once and does not add to the reader's refusals, because it runs after
    // validation has ended.
    if (clientRisk(tx, organizationId, clientId, today).blocksNewRequests()) {
        throw Unprocessable("O cliente está bloqueado pela análise de risco. Registe uma decisão excepcional antes "
                            "de criar o pedido.");
    }
}

} // namespace

Json createRequest(Transaction &tx, const Caller &caller, const Json &body)
{
    caller.requireWrite({Role::Manager, Role::Operator}, u"financing"_qs);
    BodyReader reader(body);
    RequestInput input = readInput(reader);
    const QString organizationId = caller.organizationId();

    std::optional<SqlRow> client;
    if (input.clientId) {
        // The organisation is part of the search, so a client of another organisation is not found
        // and gets the same answer as an unknown id.
        client = tx.one(u"SELECT id, name, archived FROM clients WHERE id = ? AND organization_id = ?"_qs,
                        {*input.clientId, organizationId});
        if (!client)
            reader.refuse(u"clientId must be a UUID"_qs);
        else if (client->flag(u"archived"_qs))
            reader.refuse(u"O cliente está arquivado: reactive-o antes de criar o pedido."_qs);
    }
    std::optional<SqlRow> product;
    if (input.productId) {
        product = findScheduleProduct(tx, organizationId, *input.productId);
        if (!product)
            reader.refuse(u"productId must be a UUID"_qs);
        else if (product->text(u"status"_qs) != u"active")
            reader.refuse(u"O produto escolhido não está activo."_qs);
    }
    // Limits are checked only for an active product; a missing or inactive one has already been
    // refused above.
    if (product && product->text(u"status"_qs) == u"active") {
        checkTerm(reader, *product, input);
        // Repeats the range from readInput, so that an amount refused there does not collect a
        // second refusal from the product's limits.
        if (input.amountCents && *input.amountCents >= 1 && *input.amountCents <= kMaxAmountCents)
            checkAmount(reader, *product, *input.amountCents);
    }
    // Below this line clientId, productId, product, amountCents and months are dereferenced
    // without a test. Any path that leaves one of them empty must therefore have refused the input
    // before this point.
    reader.check();

    // One date serves both the risk check and the code, so the two agree even if midnight passes
    // during the call.
    const QDate today = organizationToday(tx, organizationId);
    refuseBlockedClient(tx, organizationId, *input.clientId, today);

    const QString id = QString::fromStdString(newUuid());
    const QString now = utcNowText();
    const QString stage = u"documentation"_qs;
    // The id holds the code's place until the counter is taken, last.
    tx.exec(u"INSERT INTO requests (id, organization_id, code, stage, client_id, product_id, currency, amount_cents, "
            "months, term_days, term_unit, reason, purpose, created_by, created_by_name, created_at, updated_at, "
            "version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"_qs,
            {id, organizationId, id, stage, *input.clientId, *input.productId, product->text(u"currency"_qs),
             *input.amountCents, *input.months, input.termDays ? QVariant(*input.termDays) : QVariant(),
             product->text(u"term_unit"_qs), input.reason ? QVariant(*input.reason) : QVariant(),
             input.purpose ? QVariant(*input.purpose) : QVariant(), caller.userId(), caller.displayName(), now, now});
    // The empty text stands for the previous stage, as a new request has none.
    appendStageHistory(tx, caller, id, QString(), stage, input.reason);
    // Read before the counter is taken, which keeps this query out of the time the counter's row
    // is locked. The record therefore still shows the id as its code, and the real one is put in
    // at the end.
    Json created = requestRecord(tx, organizationId, id);

    Json details = Json::object();
    details["amount_cents"] = *input.amountCents;
    details["client_id"] = input.clientId->toStdString();
    details["product_id"] = input.productId->toStdString();
    // The counter's row is locked until COMMIT on PostgreSQL: taken last.
    const QString prefix = sequencePrefix(tx, organizationId, u"Pedido"_qs, u"PED"_qs);
    // The audit details are built beforehand, so this call is the only database work left once the
    // prefix is known. It needs the row inserted above, whose provisional code it replaces.
    const QString code = assignRecordCodeAudited(
        tx, u"requests"_qs, id, organizationId, prefix, today,
        AuditEntry{organizationId, u"request.create"_qs, caller.userId(), caller.displayName(), id, QString(), details,
                   QString()});
    created["code"] = code.toStdString();
    return created;
}

} // namespace server
