/*
 * Supplies fixed records for a sample contract: institution and client, loan, and repayment plan.
 * The loan and the plan share the principal constant and describe the same rate, so they agree as
 * long as both are given the same instalment count. Dates are constants too, which keeps the
 * output independent of the day it is run.
 */
#include "sample_contract.h"

#include "doc/frame/institution_document.h"
#include "features/settings/domain/default_settings.h"

#include <QDate>
#include <cmath>

namespace contract_sample {

namespace {
constexpr qint64 kPrincipal = 150000000;
// Must match loan(), which states the same rate as 200 basis points with a monthly period: 200 /
// 10000 = 0.02.
constexpr double kMonthlyRate = 0.02;
} // namespace

ClientContractDocuments parts()
{
    // Starts from the default settings, so keys not set below keep their default values.
    Json settings = defaultSettings();
    settings["legalName"] = "Caixa Comunitária de Chókwè, Lda.";
    settings["tradeName"] = "Caixa Chókwè";
    settings["nuit"] = "400123456";
    settings["license"] = "12/BM/2024";
    settings["address"] = "Av. Eduardo Mondlane, 45, Chókwè";
    settings["documentHeader"] = "Av. Eduardo Mondlane, 45 — Chókwè · Tel. 84 000 0000";
    settings["documentFooter"] = "Instituição de microcrédito autorizada pelo Banco de Moçambique";
    settings["documentPlace"] = "Chókwè";
    settings["signer"] = "Rosa Macuácua";
    settings["signerRole"] = "Directora executiva";
    settings["signers"] = Json::array();
    const Json client{{"name", "Amélia Cossa"},
                      {"phone", "+258841234567"},
                      {"marital_status", "casada"},
                      {"nationality", "moçambicana"},
                      {"birthplace", "Xai-Xai"},
                      {"address", "Bairro 3, Chókwè"},
                      {"document", "110100123456A"},
                      {"document_issued_place", "Maputo"},
                      {"document_issued_at", "2020-01-02"}};
    return ClientContractDocuments(doc::InstitutionDocument::create(settings, QDate(2026, 1, 20)), client);
}

Json loan(int instalments)
{
    return Json{{"code", "CRE-2026-000042"},
                {"amount_cents", kPrincipal},
                {"months", instalments},
                {"annual_rate_bps", 200},
                {"rate_period", "monthly"},
                {"purpose", "Ampliação da mercearia e compra de stock"}};
}

std::vector<Json> plan(int instalments)
{
    // Annuity payment in cents: for 12 instalments about 14183939.49, rounded to 14183939 where it
    // is used. Zero instalments would make the divisor zero, but then the loop does not run and
    // the value goes unused.
    const double payment = kPrincipal * kMonthlyRate / (1 - std::pow(1 + kMonthlyRate, -instalments));
    std::vector<Json> rows;
    rows.reserve(size_t(instalments));
    qint64 balance = kPrincipal;
    const QDate first(2026, 2, 20);
    for (int number = 1; number <= instalments; ++number) {
        const qint64 interest = std::llround(double(balance) * kMonthlyRate);
        // With 12 instalments the first row has interest 3000000 and principal 14183939 - 3000000
        // = 11183939. The last row takes the whole remaining balance, so the principals add up to
        // kPrincipal exactly despite the rounding.
        const qint64 principal = number == instalments ? balance : std::llround(payment) - interest;
        balance -= principal;
        rows.push_back(Json{{"number", number},
                            {"due_date", first.addMonths(number - 1).toString(Qt::ISODate).toStdString()},
                            {"principal_cents", principal},
                            {"interest_cents", interest}});
    }
    return rows;
}

} // namespace contract_sample
