/*
 * Generates the records behind the document benches: settings, loans, a schedule, payments and a
 * portfolio. Values follow from an index or a row number alone, so two runs give identical
 * records. The schedule and the payments share one instalment of 125000 cents, and portfolio() is
 * simply loanRecord() repeated.
 */
#include "institution_samples.h"

#include "features/settings/domain/default_settings.h"

#include <QDate>

namespace institution_samples {

Json institution()
{
    Json settings = defaultSettings();
    settings["legalName"] = "Caixa Comunitária de Chókwè, Lda.";
    settings["nuit"] = "400123456";
    settings["license"] = "12/BM/2024";
    settings["watermarkDocuments"] = true;
    return settings;
}

// Each index divisible by 7, zero included, is overdue, and status, overdue amount and days late
// use the same test so that they agree. Index 14 gives code CRE-2026-100014, 120000 cents and 12
// days overdue; index 1 is active with zeros.
Json loanRecord(int index)
{
    return {{"id", "l" + std::to_string(index)},
            {"code", "CRE-2026-" + std::to_string(100000 + index)},
            {"client_name", "Cliente de exemplo n.º " + std::to_string(index)},
            {"client_code", "CLI-" + std::to_string(index)},
            {"client_document", "110100" + std::to_string(index)},
            {"product_name", "Crédito ao negócio"},
            {"status", index % 7 == 0 ? "overdue" : "active"},
            {"amount_cents", 36000000 + index},
            {"principal_cents", 36000000 + index},
            {"balance_cents", 41000000 - index},
            {"outstanding_cents", 30000000},
            {"overdue_cents", index % 7 == 0 ? 120000 : 0},
            {"days_overdue", index % 7 == 0 ? 12 : 0},
            {"installment_cents", 125000},
            {"payment_frequency", "monthly"},
            {"rate_bps", 300},
            {"months", 360},
            {"purpose", "Comércio"},
            {"pep", false},
            {"disbursed_at", "2026-01-05T09:00:00Z"},
            {"maturity_date", "2056-01-05"}};
}

Json schedule(int rows)
{
    Json installments = Json::array();
    QDate due(2026, 2, 5);
    // Steps from the previous date; the 5th exists in all months, so repeated steps never shift
    // the day.
    for (int number = 1; number <= rows; ++number, due = due.addMonths(1)) {
        // The first 24 rows are settled. In either case paid and remaining add up to 125000, the
        // sum of principal and interest.
        const bool paid = number <= 24;
        installments.push_back({{"number", number},
                                {"due_date", due.toString(Qt::ISODate).toStdString()},
                                {"principal_cents", 100000},
                                {"interest_cents", 25000},
                                {"paid_cents", paid ? 125000 : 0},
                                {"remaining_cents", paid ? 0 : 125000},
                                {"status", paid ? "paid" : "pending"}});
    }
    return installments;
}

Json payments(int count)
{
    Json list = Json::array();
    // Runs downwards, so the highest number comes first: 3 gives PAG-2026-3, 2, 1. A count of zero
    // gives an empty array. The allocation parts add up to the payment's amount.
    for (int index = count; index >= 1; --index)
        list.push_back({{"code", "PAG-2026-" + std::to_string(index)},
                        {"created_at", "2026-03-05T10:00:00Z"},
                        {"amount_cents", 125000},
                        {"reversed", false},
                        {"allocation",
                         {{"principal_cents", 100000}, {"interest_cents", 25000}, {"late_interest_cents", 0}, {"penalty_cents", 0}}}});
    return list;
}

Json portfolio(int loans)
{
    Json list = Json::array();
    // Starts at index 0, so the first loan of a portfolio is an overdue one.
    for (int index = 0; index < loans; ++index)
        list.push_back(loanRecord(index));
    return list;
}

} // namespace institution_samples
