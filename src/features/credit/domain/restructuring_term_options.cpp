/*
 * Turns credit products into the list of terms and rates a restructuring can choose from. Each
 * option packs its days and rate into a text key, which RestructuringPlan::fromForm later takes
 * apart, so the key's layout is a contract between the two. Options with equal keys are merged as
 * they are added. The rate basis is kept beside the key, not in it.
 */
#include "features/credit/domain/restructuring_term_options.h"

#include "core/domain/json_reading.h"
#include "features/credit/domain/credit_arithmetic.h"

namespace {

constexpr qint64 kMaxCount = 10950; // thirty years of days

struct TermUnit
{
    QString code;
    qint64 days;
    QString singular;
    QString plural;

    QString wordFor(qint64 count) const { return count == 1 ? singular : plural; }
};

TermUnit termUnitOf(const Json &product)
{
    const QString code = readText(product, "term_unit", QStringLiteral("months"));
    if (code == QLatin1String("days"))
        return {code, 1, QStringLiteral("dia"), QStringLiteral("dias")};
    if (code == QLatin1String("weeks"))
        return {code, 7, QStringLiteral("semana"), QStringLiteral("semanas")};
    // Any other unit counts as 30 days, but its code is kept as read and goes into the key
    // unchanged.
    return {code, 30, QStringLiteral("mês"), QStringLiteral("meses")};
}

// A tier's rate in basis points: whole, else decimal, else 0.
double tierRateBps(const Json &tier)
{
    const QString text = readText(tier, "rateBps").trimmed();
    if (const auto whole = readWhole(toJson(text)))
        return double(*whole);
    // A tier with an unreadable rate is therefore still offered, at 0.00%.
    return readNumber(toJson(text)).value_or(0);
}

// The rate as the key carries it, so that a plan read back from the key and
// the option agree to the cent.
double twoDecimals(double rate)
{
    // A yearly rate of 10 percent is 0.8333 a month and becomes 0.83, the same number the key's
    // text reads back to.
    return QString::number(rate, 'f', 2).toDouble();
}

// fromForm reads days and rate by position, so they must stay first and second.
QString keyOf(qint64 days, double rate, const QString &unit, qint64 count)
{
    return QString::number(days) + QLatin1Char(':') + QString::number(rate, 'f', 2) + QLatin1Char(':') + unit
           + QLatin1Char(':') + QString::number(count);
}

void addOption(std::vector<RestructuringTermOption> &options, RestructuringTermOption option)
{
    // Two products that both offer "90:5.00:months:3" give one entry, which shows the later
    // product's name and takes its rate basis.
    for (RestructuringTermOption &existing : options)
        if (existing.key == option.key) {
            existing = std::move(option);
            return;
        }
    options.push_back(std::move(option));
}

} // namespace

double productMonthlyRate(const Json &product)
{
    // 6000 basis points are 60 percent: taken as they stand for a monthly rate, divided to 5
    // percent a month otherwise.
    const double rate = readNumber(product, "annual_rate_bps").value_or(0) / 100.0;
    return readText(product, "rate_period") == QLatin1String("monthly") ? rate : rate / 12.0;
}

std::vector<RestructuringTermOption> restructuringTermOptionList(const std::vector<Json> &products)
{
    std::vector<RestructuringTermOption> options;
    for (const Json &product : products) {
        const TermUnit unit = termUnitOf(product);
        const QString name = readText(product, "name", QStringLiteral("Produto"));
        const std::vector<Json> tiers = readObjects(product, "rate_tiers");

        if (tiers.empty()) {
            const qint64 maxDays = readWhole(product, "max_term_days").value_or(0);
            // The limit in days wins when it is at least 1. Otherwise months count 30 days each,
            // and an unreadable max_months counts as one month.
            const qint64 days =
                maxDays >= 1 ? maxDays : saturatingMultiply(readWhole(product, "max_months").value_or(1), 30);
            const double rate = twoDecimals(productMonthlyRate(product));
            // The count is for the label and the end of the key, and rounds down: 100 days in
            // months show as 3, while the option still runs 100 days. A term shorter than one unit
            // shows as 1.
            const qint64 count = boundedTo(days / unit.days, 1, kMaxCount);
            addOption(options, {keyOf(days, rate, unit.code, count),
                                name + QStringLiteral(" · ") + QString::number(count) + QLatin1Char(' ')
                                    + unit.wordFor(count) + QStringLiteral(" — ") + QString::number(rate, 'f', 2)
                                    + QStringLiteral("% ao mês"),
                                days, rate, RestructuringRateBasis::Monthly});
            continue;
        }
        for (const Json &tier : tiers) {
            // An unreadable bound reads as 0 and is dropped with the non-positive ones, since it
            // gives no term to offer.
            const qint64 count = readWhole(tier, "upTo").value_or(0);
            if (count <= 0)
                continue;
            const double rate = twoDecimals(tierRateBps(tier) / 100.0);
            // Tiers go from units to days, so nothing is rounded: up to 3 months is 90 days.
            const qint64 days = saturatingMultiply(unit.days, count);
            addOption(options, {keyOf(days, rate, unit.code, count),
                                name + QStringLiteral(" · até ") + QString::number(count) + QLatin1Char(' ')
                                    + unit.wordFor(count) + QStringLiteral(" — ") + QString::number(rate, 'f', 2)
                                    + QStringLiteral("% no período"),
                                days, rate, RestructuringRateBasis::WholeTerm});
        }
    }
    return options;
}

QList<std::pair<QString, QString>> restructuringTermOptions(const std::vector<Json> &products)
{
    // The pairs leave out the rate basis, which fromForm needs as a separate choice;
    // restructuringTermOptionList has it for each key.
    QList<std::pair<QString, QString>> options;
    for (const RestructuringTermOption &option : restructuringTermOptionList(products))
        options.append({option.key, option.label});
    return options;
}
