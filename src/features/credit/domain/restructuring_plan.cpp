/*
 * Checks the restructuring form's input, fixes the new capital and interest, and renders the
 * result as a schedule and a request body. fromForm makes all the checks; the other methods read
 * the finished plan and do not check it again. The type text decides what happens to unpaid
 * interest and whether the rate applies. toPayload builds its schedule through the same method
 * that callers can use directly, so both agree for the same day.
 */
#include "features/credit/domain/restructuring_plan.h"

#include "core/domain/errors.h"
#include "core/domain/json_reading.h"
#include "features/credit/domain/date_only.h"
#include "features/credit/domain/restructuring_vocabulary.h"

#include <QStringList>

namespace {

constexpr qint64 kMaxGraceDays = 365;
constexpr int kMinWaiverJustification = 6;

// QMap::value gives an empty string for an absent key, so an absent choice and an empty one both
// take the fallback.
QString choiceOr(const QMap<QString, QString> &values, const QString &key, const QString &fallback)
{
    const QString value = values.value(key);
    return value.isEmpty() ? fallback : value;
}

[[noreturn]] void refuse(const char *message)
{
    throw ApiFailure(QString::fromUtf8(message), 0);
}

} // namespace

RestructuringPlan RestructuringPlan::fromForm(const CreditCase &creditCase, const std::vector<Json> &installments,
                                              const QMap<QString, QString> &choices,
                                              const QMap<QString, QString> &texts)
{
    RestructuringPlan plan;

    // Only the first two parts of the option key count here: "90:5.00:months:3" gives 90 days at 5
    // percent. An empty choice splits into one empty part and is refused below for want of a rate.
    const QStringList termParts = choices.value(QStringLiteral("term")).split(QLatin1Char(':'));
    plan.termDays = readWhole(toJson(termParts.value(0))).value_or(0);
    // A rate of 0 is valid, so -1 marks a missing or unreadable one.
    plan.rate = termParts.size() >= 2 ? readNumber(toJson(termParts.at(1))).value_or(-1) : -1;
    if (plan.termDays < 1 || plan.rate < 0)
        refuse("Escolha o prazo do tipo de crédito para a reestruturação.");
    // The key does not carry the basis, so it comes as a choice of its own. Without it the rate
    // reads as monthly, and a tier's 5 percent for the whole term would be charged every month.
    plan.rateBasis = rateBasisFromCode(choices.value(QStringLiteral("rateBasis")));

    plan.type = choiceOr(choices, QStringLiteral("reason"), QStringLiteral("hardship"));
    // Unreadable grace days count as 0, which only the "grace" type refuses.
    plan.graceDays = readWhole(toJson(texts.value(QStringLiteral("graceDays")))).value_or(0);
    if (plan.graceDays < 0 || plan.graceDays > kMaxGraceDays)
        refuse("Indique uma carência entre 0 e 365 dias.");
    if (plan.type == QLatin1String("grace") && plan.graceDays < 1)
        refuse("Indique quantos dias o cliente fica sem pagar.");
    plan.justification = texts.value(QStringLiteral("justification"));
    // Surrounding spaces do not count towards the 6 characters, though the field keeps the text as
    // typed.
    if (plan.type == QLatin1String("waiver") && plan.justification.trimmed().size() < kMinWaiverJustification)
        refuse("Indique o motivo do perdão de juros e mora.");

    plan.position = LoanPosition::fromInstallments(installments);
    const bool renewal = plan.type == QLatin1String("renewal");
    // Unpaid interest lands in one place at most. With 80000 cents of capital owed and 5000 of
    // interest, a renewal gets 85000 of new capital and carries 0, a waiver gets 80000 and carries
    // 0, and any other type gets 80000 and carries 5000.
    plan.newCapitalCents = plan.position.outstandingPrincipalCents + (renewal ? plan.position.unpaidInterestCents : 0);
    if (plan.newCapitalCents < 1)
        refuse("O crédito seleccionado não tem capital em dívida para reestruturar.");
    plan.carriedInterestCents =
        renewal || plan.type == QLatin1String("waiver") ? 0 : plan.position.unpaidInterestCents;

    plan.frequency = choiceOr(choices, QStringLiteral("frequency"), QStringLiteral("monthly"));
    plan.creditCase = creditCase;
    return plan;
}

// The schedule and the payload both take the rate from here, so a waiver sends the same 0 that its
// rows were built with, while the rate field keeps the chosen value.
double RestructuringPlan::effectiveRate() const
{
    return type == QLatin1String("waiver") ? 0 : rate;
}

QString RestructuringPlan::reason() const
{
    const QString label = restructuringReason(type);
    const QString note = justification.trimmed();
    return note.isEmpty() ? label : label + QStringLiteral(" — ") + note;
}

Json RestructuringPlan::schedule(QDate today) const
{
    const int rows = restructuringPeriods(termDays, frequency);
    const Json newRows =
        restructuredSchedule(frequency, graceDays, rows, newCapitalCents, termDays, today, effectiveRate(), rateBasis);

    Json schedule = Json::array();
    // With this row the schedule's principal adds up to the new snapshot's principalCents.
    // Interest paid without any principal adds no row.
    if (position.principalPaidCents > 0) {
        Json opening = Json::object();
        opening["number"] = 1;
        opening["dueDate"] = toJson(dateOnly(today));
        opening["principalCents"] = position.principalPaidCents;
        opening["interestCents"] = position.interestPaidCents;
        schedule.push_back(std::move(opening));
    }
    bool firstNewRow = true;
    for (Json row : newRows) {
        // The size is read before the row is added, so new rows start at 2 after an opening row
        // and at 1 without one.
        row["number"] = qint64(schedule.size()) + 1;
        // Added after the rows were calculated, so the carried interest earns no interest itself.
        if (firstNewRow)
            row["interestCents"] = row["interestCents"].get<qint64>() + carriedInterestCents;
        firstNewRow = false;
        schedule.push_back(std::move(row));
    }
    return schedule;
}

Json RestructuringPlan::schedule() const
{
    return schedule(QDate::currentDate());
}

Json RestructuringPlan::toPayload(QDate today) const
{
    Json previous = Json::object();
    // With 20000 cents paid and 80000 owed this is 100000. A renewal that capitalises 5000 of
    // interest raises the new snapshot's figure to 105000.
    previous["principalCents"] = position.principalPaidCents + position.outstandingPrincipalCents;
    previous["outstandingPrincipalCents"] = position.outstandingPrincipalCents;
    previous["unpaidInterestCents"] = position.unpaidInterestCents;
    previous["balanceCents"] = position.outstandingPrincipalCents + position.unpaidInterestCents;
    previous["months"] = creditCase.months;
    previous["status"] = toJson(creditCase.status);

    Json next = Json::object();
    next["principalCents"] = position.principalPaidCents + newCapitalCents;
    next["newCapitalCents"] = newCapitalCents;
    next["carriedInterestCents"] = carriedInterestCents;
    // Rounded up whatever the payment frequency: 45 days count as 2 months.
    next["months"] = termDays / 30 + (termDays % 30 > 0 ? 1 : 0);
    next["termDays"] = termDays;
    // Under the "term" basis this holds the percentage for the whole term despite its key, so it
    // has to be read together with rateBasis.
    next["monthlyRate"] = effectiveRate();
    // Which rate the server must re-run the schedule with (see RestructuringRateBasis).
    next["rateBasis"] = toJson(rateBasisCode(rateBasis));
    next["paymentFrequency"] = toJson(frequency);
    next["graceDays"] = graceDays;
    next["adjustmentType"] = toJson(type);
    next["schedule"] = schedule(today);

    Json payload = Json::object();
    payload["loanId"] = toJson(creditCase.id);
    payload["reason"] = toJson(reason());
    payload["previousSnapshot"] = std::move(previous);
    payload["newSnapshot"] = std::move(next);
    return payload;
}

Json RestructuringPlan::toPayload() const
{
    return toPayload(QDate::currentDate());
}
