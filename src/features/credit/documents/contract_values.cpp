/*
 * Turns loosely typed loan and client fields into the texts and numbers that contract documents
 * print. A field is first fetched as Json, then becomes text, a number or a date through small
 * helpers that return nothing when they cannot read it, and the public functions put "--", 0 or
 * the empty text in that place. Where a value may sit under several keys, the keys are tried in
 * order and the first readable one wins.
 */
#include "features/credit/documents/contract_values.h"

#include "core/domain/formatters.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "doc/frame/institution_values.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace contract_values {

namespace {

// Compared against the output of doc::displayValue, so it has to equal the mark printed there for
// nothing; otherwise the key lists would stop at their first key.
const QString kMissing = QStringLiteral("--");

// The text form of a value; nothing (absent or null) is the empty text.
QString textOf(const Json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return readValueText(value);
}

// A whole or decimal number written in `text`; nothing otherwise.
std::optional<double> numberIn(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double parsed = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

std::optional<qint64> roundedWhole(double number)
{
    const double rounded = std::round(number);   // halves away from zero
    // The bound lies just under the qint64 maximum of about 9.22e18, so the cast below cannot
    // overflow.
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18)
        return std::nullopt;
    return qint64(rounded);
}

// Cents of a stored amount: an integer as it is, any other number or numeric
// text rounded to whole cents (the stored amounts are whole cents; a fraction
// is shown rounded rather than refusing the document).
std::optional<qint64> storedCents(const Json &value)
{
    // Integers skip roundedWhole, since a double cannot hold every whole number above 2^53.
    if (value.is_number_integer() || value.is_number_unsigned())
        return readWhole(value);
    if (value.is_number_float())
        return roundedWhole(value.get<double>());
    if (const std::optional<double> number = numberIn(textOf(value)))
        return roundedWhole(*number);
    return std::nullopt;
}

QString twoDecimals(double number)
{
    return QString::number(number, 'f', 2);
}

const Json &entry(const std::optional<Json> &loan, std::string_view key)
{
    // A lasting null, since the returned reference must stay valid after the call.
    static const Json nothing;
    return loan ? fieldOf(*loan, key) : nothing;
}

std::optional<QDate> isoDate(const QString &text)
{
    if (const std::optional<QDateTime> moment = readIsoMoment(text))
        return moment->date();
    return std::nullopt;
}

} // namespace

QString loanValue(const std::optional<Json> &loan, std::string_view key)
{
    return doc::displayValue(entry(loan, key));
}

QString loanValue(const std::optional<Json> &loan, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const QString shown = loanValue(loan, key);
        if (shown != kMissing)
            return shown;
    }
    return kMissing;
}

QString amount(const std::optional<Json> &loan)
{
    // A stored 0 is readable and ends the search; text such as "abc" moves on to the next key.
    for (std::string_view key : {"amount_cents", "principal_cents", "amountCents"}) {
        if (const std::optional<qint64> value = storedCents(entry(loan, key)))
            return Money(*value).toString();
    }
    return kMissing;
}

QString rate(const std::optional<Json> &loan)
{
    const Json &tier = entry(loan, "rate_tier");
    // A tier with rateBps wins over the rates below, even when it reads as 0. With rateBps 1250,
    // upTo "30" and unit days the text is "12.50% no período (até 30 dias)"; a unit other than
    // days or weeks counts as months.
    if (tier.is_object() && tier.contains("rateBps")) {
        const QString unit = textOf(entry(loan, "term_unit"));
        const QString unitWord = unit == u"days"    ? QStringLiteral("dias")
                                 : unit == u"weeks" ? QStringLiteral("semanas")
                                                    : QStringLiteral("meses");
        const double bps = numberIn(textOf(tier.at("rateBps"))).value_or(0);
        return twoDecimals(bps / 100) + QStringLiteral("% no período (até ") + textOf(fieldOf(tier, "upTo"))
               + QLatin1Char(' ') + unitWord + QLatin1Char(')');
    }
    // 2400 prints as "24.00% ao ano", or "24.00% ao mês" when rate_period is monthly.
    for (std::string_view key : {"annual_rate_bps", "interest_rate_bps", "rate_bps"}) {
        if (const std::optional<double> bps = numberIn(textOf(entry(loan, key)))) {
            const bool monthly = textOf(entry(loan, "rate_period")) == u"monthly";
            return twoDecimals(*bps / 100) + (monthly ? QStringLiteral("% ao mês") : QStringLiteral("% ao ano"));
        }
    }
    return loanValue(loan, {"interest_rate", "rate"});
}

QString months(const std::optional<Json> &loan)
{
    return loanValue(loan, {"months", "term_months"});
}

QString term(const std::optional<Json> &loan)
{
    const QString days = loanValue(loan, "term_days");
    if (days == kMissing)
        return months(loan) + QStringLiteral(" mês(es)");
    return days + QStringLiteral(" dia(s)");
}

QString purpose(const std::optional<Json> &loan)
{
    return loanValue(loan, {"purpose", "reason", "activity"});
}

qint64 cents(const Json &value)
{
    return storedCents(value).value_or(0);
}

QString date(const Json &value)
{
    const QString text = textOf(value).trimmed();
    std::optional<QDate> read = isoDate(text);
    if (!read) {
        static const QRegularExpression separators(QStringLiteral("[-T ]"));
        const QStringList pieces = text.split(separators);
        // "2026-3-5" splits into 2026, 3 and 5 and is read again as 2026-03-05; a time after T or
        // a space falls into later pieces and is dropped.
        if (pieces.size() >= 3) {
            read = isoDate(pieces[0] + QLatin1Char('-') + pieces[1].rightJustified(2, QLatin1Char('0')) + QLatin1Char('-')
                           + pieces[2].rightJustified(2, QLatin1Char('0')));
        }
    }
    return read ? formatDate(*read) : kMissing;
}

QString documentIssue(const Json &client)
{
    // textOf gives the empty text for nothing, where loanValue would give "--", so the isEmpty
    // tests below work and a missing part leaves no trace in the sentence.
    const QString place = textOf(fieldOf(client, "document_issued_place")).trimmed();
    const std::optional<QDate> issued = isoDate(textOf(fieldOf(client, "document_issued_at")).trimmed());
    const QString day = issued ? formatDate(*issued) : QString();
    if (place.isEmpty() && day.isEmpty())
        return {};
    if (day.isEmpty())
        return QStringLiteral(", emitido em ") + place;
    if (place.isEmpty())
        return QStringLiteral(", emitido a ") + day;
    return QStringLiteral(", emitido em ") + place + QStringLiteral(" a ") + day;
}

std::vector<Json> sortedInstalments(const std::vector<Json> &instalments)
{
    std::vector<Json> sorted = instalments;
    // Stable, so instalments with equal numbers keep their given order; those without a readable
    // number come before number 1.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Json &left, const Json &right) {
        return readWhole(left, "number").value_or(0) < readWhole(right, "number").value_or(0);
    });
    return sorted;
}

} // namespace contract_values
