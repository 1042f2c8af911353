/*
 * Turns ledger lines and counts into the lists the dashboard shows, without touching the database.
 * Open loans are summed in one pass, once by age band and once by currency, always on open
 * principal. The loan and client counts are folded into a few fixed labels. The age bands are
 * output even when empty, while labels with a zero count are dropped.
 */
#include "server/resources/dashboard/dashboard_groupings.h"

#include <array>

namespace server {

namespace {

struct AgeBand
{
    const char *label;
    int maxDays; // inclusive; the last band has no end
};

// Must stay in rising order, as the search takes the first band that fits. The -1 of the last band
// is never compared.
constexpr std::array<AgeBand, 5> kAgeBands {{
    {"Em dia", 0},
    {"1 até 30 dias", 30},
    {"31 até 90 dias", 90},
    {"91 até 180 dias", 180},
    {"Mais de 180 dias", -1},
}};

// 0 or less gives index 0, 31 passes the limit of 30 and gives index 2, and 200 passes all four
// limits and gives the last index, 4. The loop stops one short so that the last band catches the
// rest.
std::size_t bandOf(int daysOverdue)
{
    for (std::size_t i = 0; i + 1 < kAgeBands.size(); ++i) {
        if (daysOverdue <= kAgeBands[i].maxDays)
            return i;
    }
    return kAgeBands.size() - 1;
}

Json labelCount(const char *label, qint64 count)
{
    Json item = Json::object();
    item["label"] = label;
    item["count"] = count;
    return item;
}

} // namespace

Json ageingBands(const std::vector<OpenLoanLine> &loans)
{
    // The empty braces set every sum to zero, so a band without loans shows 0.
    std::array<qint64, kAgeBands.size()> principal {};
    std::array<qint64, kAgeBands.size()> count {};
    for (const OpenLoanLine &loan : loans) {
        const std::size_t band = bandOf(loan.daysOverdue);
        principal[band] += loan.openPrincipalCents;
        ++count[band];
    }
    Json bands = Json::array();
    for (std::size_t i = 0; i < kAgeBands.size(); ++i) {
        Json band = Json::object();
        band["band"] = kAgeBands[i].label;
        band["outstandingCents"] = principal[i];
        band["loans"] = count[i];
        bands.push_back(std::move(band));
    }
    return bands;
}

Json currencyExposure(const std::vector<OpenLoanLine> &loans)
{
    struct Exposure
    {
        // The two later sums are parts of the first, not separate shares. A loan 100 days late
        // with 5,000 cents of open principal adds 5,000 to all three; one 30 days late adds only
        // to `outstanding`.
        qint64 outstanding = 0;
        qint64 par30 = 0;
        qint64 par90 = 0;
    };
    std::map<QString, Exposure> byCurrency;
    for (const OpenLoanLine &loan : loans) {
        // Creates a zeroed entry the first time a currency is seen; the map then yields the
        // currencies sorted by code.
        Exposure &exposure = byCurrency[loan.currency];
        exposure.outstanding += loan.openPrincipalCents;
        if (loan.daysOverdue > 30)
            exposure.par30 += loan.openPrincipalCents;
        if (loan.daysOverdue > 90)
            exposure.par90 += loan.openPrincipalCents;
    }
    Json list = Json::array();
    for (const auto &[currency, exposure] : byCurrency) {
        Json item = Json::object();
        item["currency"] = currency.toStdString();
        item["outstandingCents"] = exposure.outstanding;
        item["par30Cents"] = exposure.par30;
        item["par90Cents"] = exposure.par90;
        list.push_back(std::move(item));
    }
    return list;
}

Json loanDistribution(const std::map<LoanState, qint64> &counts)
{
    // The map is const and may lack a state, so a missing one is read as 0 without being inserted.
    const auto countOf = [&counts](LoanState state) {
        const auto found = counts.find(state);
        return found == counts.end() ? qint64(0) : found->second;
    };
    Json list = Json::array();
    const std::pair<const char *, qint64> labels[] = {
        {"active", countOf(LoanState::Open)},
        {"settled", countOf(LoanState::Paid) + countOf(LoanState::Settled)},
        {"written_off", countOf(LoanState::WrittenOff)},
    };
    for (const auto &[label, count] : labels) {
        if (count > 0)
            list.push_back(labelCount(label, count));
    }
    return list;
}

Json clientDistribution(const std::map<QString, qint64> &countsByGender)
{
    static const char *const kGenders[] = {"male", "female", "other", "not_informed"};
    std::map<QString, qint64> counts;
    for (const auto &[gender, count] : countsByGender) {
        bool known = false;
        for (const char *code : kGenders)
            known = known || gender == QLatin1String(code);
        // Adds rather than assigns, because several source keys can end in one label: 3 "male", 2
        // with an empty gender and 1 with an unlisted code become "male" 3 and "not_informed" 3.
        counts[known ? gender : u"not_informed"_qs] += count;
    }
    Json list = Json::array();
    // Walks the fixed list instead of the map, so the labels keep that order and not the
    // alphabetical one.
    for (const char *code : kGenders) {
        const qint64 count = counts[QString::fromLatin1(code)];
        if (count > 0)
            list.push_back(labelCount(code, count));
    }
    return list;
}

} // namespace server
