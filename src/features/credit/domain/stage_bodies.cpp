/*
 * Turns the values of a credit stage form into the JSON body of its write. Each function looks its
 * fields up in the maps, runs its local checks first where it has them, and then adds the keys one
 * by one; nothing is kept between calls. Amounts pass through typedCents, where unreadable text
 * becomes 0, while whole numbers pass through wholeOf, which keeps unreadable text apart from a
 * typed 0. Notes, conditions and guarantee items are left out when empty, but history and
 * guarantees are sent even then.
 */
#include "features/credit/domain/stage_bodies.h"

#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "features/credit/domain/credit_identifiers.h"

#include <QStringList>
#include <optional>

namespace stage_bodies {

namespace {

const QString kInvalidAccount = QStringLiteral("A conta de origem seleccionada é inválida. Seleccione-a novamente.");
const QString kMissingExtraCapital = QStringLiteral("Indique o capital adicional a conceder.");
const QString kMissingTopUpTerm = QStringLiteral("Escolha o novo prazo do reforço.");
const QString kInvalidTopUpAccount = QStringLiteral("Seleccione a conta de origem do capital adicional.");

// A whole number typed or chosen: optional sign, digits, blanks around.
std::optional<qint64> wholeOf(const QString &text)
{
    // Wrapped as a JSON text so that the shared reader decides what counts as a whole number.
    return readWhole(toJson(text));
}

} // namespace

qint64 typedCents(const QString &text)
{
    // Reading the text and rounding it to cents can both fail, and both end as 0. A caller cannot
    // tell a blank field from a typed 0, which is why topUp tests for less than 1 instead.
    const std::optional<double> meticais = moneyValue(text);
    if (!meticais)
        return 0;
    return roundedCents(*meticais).value_or(0);
}

Json financialAnalysis(const FormValues &choices, const FormValues &texts, qint64 version)
{
    Json body = Json::object();
    body["incomeCents"] = typedCents(texts.value(QStringLiteral("income")));
    body["expensesCents"] = typedCents(texts.value(QStringLiteral("expenses")));
    body["obligationsCents"] = typedCents(texts.value(QStringLiteral("debt")));
    // The default applies only when the form has no "opinion" entry; an entry that holds an empty
    // text is sent as it is.
    body["opinion"] = toJson(choices.value(QStringLiteral("opinion"), QStringLiteral("conditional")));
    body["creditHistory"] = toJson(texts.value(QStringLiteral("history")));
    body["guarantees"] = toJson(texts.value(QStringLiteral("guarantees")));
    const QString items = texts.value(QStringLiteral("guaranteeItems"));
    if (!items.isEmpty()) {
        // With exceptions switched off, broken text comes back as a discarded value, which must be
        // tested before it is moved into the body. Only the syntax is checked: [] passes and is
        // sent as an empty list.
        Json decoded = Json::parse(items.toStdString(), nullptr, false);
        if (decoded.is_discarded())
            throw FormatError(QStringLiteral("As garantias indicadas não puderam ser lidas. Reveja a lista de garantias."));
        body["guaranteeItems"] = std::move(decoded);
    }
    const QString notes = texts.value(QStringLiteral("notes"));
    if (!notes.isEmpty())
        body["notes"] = toJson(notes);
    body["version"] = version;
    return body;
}

Json committeeDecision(const FormValues &choices, const FormValues &texts, qint64 version)
{
    const bool rejected = choices.value(QStringLiteral("decision")) == QLatin1String("rejected");
    Json body = Json::object();
    body["stage"] = rejected ? "rejected" : "approved";
    // Sent under "reason" for both outcomes, approval as well as rejection.
    const QString conditions = texts.value(QStringLiteral("conditions"));
    if (!conditions.isEmpty())
        body["reason"] = toJson(conditions);
    body["version"] = version;
    return body;
}

Json authorization(const FormValues &choices, const FormValues &texts, qint64 version)
{
    const bool returned = choices.value(QStringLiteral("approval")) == QLatin1String("returned");
    Json body = Json::object();
    body["decision"] = returned ? "returned" : "authorized";
    const QString notes = texts.value(QStringLiteral("notes"));
    if (!notes.isEmpty())
        body["notes"] = toJson(notes);
    body["version"] = version;
    return body;
}

Json disbursement(const FormValues &choices)
{
    const QString account = choices.value(QStringLiteral("account"));
    if (!isCreditUuid(account))
        throw ApiFailure(kInvalidAccount, 0);
    Json body = Json::object();
    body["accountId"] = toJson(account);
    return body;
}

Json topUp(const FormValues &choices, const FormValues &texts)
{
    const qint64 extraCents = typedCents(texts.value(QStringLiteral("extraCapital")));
    // Catches a blank or unreadable amount, which arrives as 0, together with a negative one; a
    // single cent is enough to pass.
    if (extraCents < 1)
        throw ApiFailure(kMissingExtraCapital, 0);

    // A term option key: days, rate, unit and count joined by ":".
    const QStringList option = choices.value(QStringLiteral("term")).split(u':');
    // The key "28:250:weeks:4" gives the count 4, sent as "term", and the days 28, sent as
    // "termDays". A missing choice splits into one empty part, so the size test refuses it. That
    // test also covers the at(0) further down, since at() needs an existing index.
    const std::optional<qint64> count = option.size() >= 4 ? wholeOf(option.at(3)) : std::nullopt;
    if (!count || *count < 1)
        throw ApiFailure(kMissingTopUpTerm, 0);

    const QString account = choices.value(QStringLiteral("account"));
    if (!isCreditUuid(account))
        throw ApiFailure(kInvalidTopUpAccount, 0);

    // Trimmed first, so that a justification of blanks alone also gets the default reason.
    const QString justification = texts.value(QStringLiteral("justification")).trimmed();
    Json body = Json::object();
    body["extraCapitalCents"] = extraCents;
    body["term"] = *count;
    // The count is in the product's unit; the days travel too, so that the
    // server never has to guess the unit (it prefers them when present).
    if (const std::optional<qint64> days = wholeOf(option.at(0)); days && *days >= 1)
        body["termDays"] = *days;
    body["accountId"] = toJson(account);
    // Unlike the term, an unreadable grace period is not refused but sent as 0 days.
    body["graceDays"] = wholeOf(texts.value(QStringLiteral("graceDays"))).value_or(0);
    body["reason"] = toJson(justification.isEmpty() ? QStringLiteral("Reforço de capital") : justification);
    return body;
}

} // namespace stage_bodies
