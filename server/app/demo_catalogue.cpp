/*
 * Fills an institution with sample credit products and individual clients, inside a transaction
 * the caller holds. The two kinds of record take different paths: a product is a JSON text that is
 * parsed and handed to createProduct, while a client is a struct whose fields go straight into an
 * SQL insert and which then gets its code from assignRecordCodeAudited. The manager's id and name
 * travel along both paths. Nothing here commits or catches, so an exception stops the filling at
 * once and leaves the fate of the rows already written to the caller.
 */
#include "server/app/demo_catalogue.h"

#include "server/api/audit_trail.h"
#include "server/api/record_codes.h"
#include "server/http/request_id.h"
#include "server/resources/catalogue/products_collection.h"
#include "server/storage/transaction.h"
#include "server/storage/utc_time.h"

namespace server {

namespace {

// Written as the product form and the toggle send them, so they pass the
// same checks as any product an institution makes.
const char *const kProducts[] = {
    R"({"name": "Crédito Rápido 30 dias", "code": "RAPIDO-30",
        "description": "Reposição de stock para vendedores de mercado, devolvido de uma só vez em 7 a 30 dias.",
        "annualRateBps": 1500, "rateTiers": [{"upTo": 7, "rateBps": 500}, {"upTo": 15, "rateBps": 1000},
                                             {"upTo": 30, "rateBps": 1500}],
        "minAmountCents": 100000, "maxAmountCents": 2500000, "minMonths": 1, "maxMonths": 1,
        "termUnit": "days", "minTermDays": 7, "maxTermDays": 30, "currency": "MZN", "productType": "individual",
        "ratePeriod": "monthly", "interestMethod": "flat", "paymentFrequency": "monthly", "status": "active",
        "fees": [], "penalties": [], "gracePeriodDays": 0, "eligibilityRules": {},
        "lateInterestEnabled": true, "lateInterestDailyBps": 30, "lateToleranceDays": 3, "latePenaltyCents": 0,
        "lateInterestCapBps": 2000})",
    R"({"name": "Crédito Negócio Mensal", "code": "NEGOCIO-MENSAL",
        "description": "Capital de giro para pequenos negócios, em prestações mensais iguais com juro fixo.",
        "annualRateBps": 500, "rateTiers": [],
        "minAmountCents": 500000, "maxAmountCents": 15000000, "minMonths": 3, "maxMonths": 12,
        "termUnit": "months", "minTermDays": 90, "maxTermDays": 360, "currency": "MZN", "productType": "individual",
        "ratePeriod": "monthly", "interestMethod": "flat", "paymentFrequency": "monthly", "status": "active",
        "fees": [{"name": "Comissão de abertura", "percentage": 3}], "penalties": [], "gracePeriodDays": 0,
        "eligibilityRules": {"minActivityMonths": 6},
        "lateInterestEnabled": true, "lateInterestDailyBps": 20, "lateToleranceDays": 5, "latePenaltyCents": 50000})",
    R"({"name": "Crédito PME Decrescente", "code": "PME-DECRESCENTE",
        "description": "Investimento em equipamento para pequenas empresas; juro anual sobre o saldo em dívida.",
        "annualRateBps": 3600, "rateTiers": [],
        "minAmountCents": 5000000, "maxAmountCents": 75000000, "minMonths": 6, "maxMonths": 24,
        "termUnit": "months", "minTermDays": 180, "maxTermDays": 720, "currency": "MZN", "productType": "individual",
        "ratePeriod": "annual", "interestMethod": "declining_balance", "paymentFrequency": "monthly",
        "status": "active", "fees": [{"name": "Comissão de abertura", "percentage": 2}], "penalties": [],
        "gracePeriodDays": 30, "eligibilityRules": {"minActivityMonths": 12, "guarantorRequired": true},
        "lateInterestEnabled": false, "lateInterestDailyBps": 0, "lateToleranceDays": 0, "latePenaltyCents": 0})",
};

// One row of the client table, held as pointers to UTF-16 literals so the table is constant data
// and a QString is built only when a row is inserted. kClients fills the struct by position, so a
// field added or moved here must be added or moved in each row there. Neighbouring text fields
// share one type: swapping two of them still compiles and stores the values in the wrong columns.
struct DemoClient
{
    const char16_t *name;   // upper case, as the client form stores names
    const char16_t *gender;
    // Dates are ISO text, year first, the same form that createDemoCatalogue produces for the
    // registration date.
    const char16_t *birthDate;
    // Stored as written, in the masculine form whatever the gender: the first client is female and
    // "Casado".
    const char16_t *maritalStatus;
    const char16_t *phone;
    const char16_t *document;   // bilhete de identidade
    const char16_t *documentIssuedAt;
    const char16_t *documentIssuedPlace;
    const char16_t *activity;
    const char16_t *address;
    const char16_t *city;
    // Whole cents, so no fraction is ever rounded: 1850000 stands for 18 500,00.
    qint64 monthlyIncomeCents;
    qint64 monthlyExpensesCents;
    qint64 dependents;
};

// Clients are inserted, and ask for their codes, in the order of this table. The values are fixed,
// so two demonstration institutions hold clients with the same names, phones and documents; what
// differs is the id, drawn afresh for each row.
const DemoClient kClients[] = {
    {u"ANA MARIA MACUÁCUA", u"female", u"1986-04-12", u"Casado", u"+258841234567", u"110100482193B",
     u"2021-03-15", u"Maputo", u"Venda de hortícolas no Mercado do Zimpeto",
     u"Bairro do Zimpeto, quarteirão 12, casa 45", u"Maputo", 1850000, 900000, 3},
    {u"CARLOS ALBERTO SITOE", u"male", u"1979-09-03", u"Casado", u"+258823456781", u"100200913374M",
     u"2020-11-02", u"Matola", u"Serralharia e soldadura", u"Bairro da Machava, rua 3, casa 17", u"Matola",
     3200000, 1700000, 4},
    {u"FÁTIMA ABDUL MOMADE", u"female", u"1991-01-27", u"Solteiro", u"+258862345178", u"030100274551N",
     u"2022-06-20", u"Nampula", u"Comércio de capulanas e tecidos", u"Bairro de Muahivire, casa 210", u"Nampula",
     2400000, 1100000, 2},
    {u"JOÃO BAPTISTA COSSA", u"male", u"1983-07-19", u"Casado", u"+258845671234", u"090100655820A",
     u"2019-08-09", u"Xai-Xai", u"Criação de frangos", u"Bairro 4, Xai-Xai, casa 88", u"Xai-Xai",
     2750000, 1400000, 5},
    {u"LUÍSA ERNESTO NHANTUMBO", u"female", u"1995-12-05", u"Solteiro", u"+258873214569", u"070101138867C",
     u"2023-02-14", u"Beira", u"Restauração (barraca de refeições)", u"Bairro da Munhava, casa 32", u"Beira",
     1600000, 850000, 1},
    {u"RUI MANUEL MABUNDA", u"male", u"1988-03-30", u"Divorciado", u"+258826789012", u"110102347719F",
     u"2021-10-01", u"Maputo", u"Transporte semicolectivo de passageiros", u"Bairro de Magoanine C, casa 9",
     u"Maputo", 4100000, 2600000, 2},
    {u"CELESTE JOAQUIM TEMBE", u"female", u"1990-06-22", u"Viúvo", u"+258858765432", u"080100762214D",
     u"2022-09-28", u"Inhambane", u"Costura e confecção", u"Bairro de Chalambe, casa 14", u"Inhambane",
     1300000, 700000, 3},
};

// Reads up to the terminating zero and copies, so the result doesn't depend on the literal.
QString textOf(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Writes one client in two steps: the insert, then the code. Unlike the products, the values pass
// through no JSON form on the way, so whatever stands in kClients reaches the columns unchanged.
// The bound list follows the order of the SQL columns, not that of the struct: gender is the third
// field of DemoClient but is bound after the marital status. A column added to the statement needs
// its value at the same place in the list.
void createClient(Transaction &tx, const QString &organizationId, const QString &managerId,
                  const QString &managerName, const DemoClient &client, const QString &today, const QString &now)
{
    // Bound twice below, as the row's key and as its provisional code; being unique, it can't
    // clash with another client's code in the meantime.
    const QString id = QString::fromStdString(newUuid());
    // The id holds the code's place until the counter is taken.
    tx.exec(u"INSERT INTO clients (id, organization_id, code, client_type, name, phone, document, document_issued_at, "
            "document_issued_place, activity, address, birth_date, marital_status, gender, monthly_income_cents, "
            "monthly_expenses_cents, dependents, nationality, city, registration_date, archived, pep, created_by, "
            "created_at, updated_at, version) "
            "VALUES (?, ?, ?, 'individual', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Moçambicana', ?, ?, FALSE, FALSE, "
            "?, ?, ?, 1)"_qs,
            {id, organizationId, id, textOf(client.name), textOf(client.phone), textOf(client.document),
             textOf(client.documentIssuedAt), textOf(client.documentIssuedPlace), textOf(client.activity),
             textOf(client.address), textOf(client.birthDate), textOf(client.maritalStatus), textOf(client.gender),
             client.monthlyIncomeCents, client.monthlyExpensesCents, client.dependents, textOf(client.city), today,
             managerId, now, now});
    // Has to follow the insert, since the row is named by table and id and must already exist to
    // receive a code. The audit entry carries the same id, which ties the "client.create" record
    // to this row.
    assignRecordCodeAudited(tx, u"clients"_qs, id, organizationId, u"CLI"_qs, institutionToday(),
                            AuditEntry{organizationId, u"client.create"_qs, managerId, managerName, id, QString(),
                                       Json::object(), QString()});
}

} // namespace

// The rows carry the organization's and the manager's ids, so the caller creates both before
// calling this.
void createDemoCatalogue(Transaction &tx, const QString &organizationId, const QString &managerId,
                         const QString &managerName)
{
    // Json::parse throws on malformed text, so a slip in one of the literals ends the whole
    // creation instead of skipping that product. Amounts in the texts are cents and rates are
    // basis points: in the first product 2500000 is 25 000,00 and the tier up to 7 days, 500, is 5
    // %.
    for (const char *product : kProducts)
        createProduct(tx, organizationId, managerId, managerName, Json::parse(product));
    // Both texts are taken once, before the loop, so the sample clients share one registration
    // date and one creation time.
    const QString today = institutionToday().toString(Qt::ISODate);
    const QString now = utcNowText();
    for (const DemoClient &client : kClients)
        createClient(tx, organizationId, managerId, managerName, client, today, now);
}

} // namespace server
