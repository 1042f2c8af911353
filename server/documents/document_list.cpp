/*
 * Describes the list of issuable loan documents as a query specification for the generic
 * collection code. No table stores these documents: four SELECTs over loans, one per kind, are
 * joined with UNION ALL and stand in for a table under the alias loan_documents. The specification
 * is built on the first call and shared afterwards.
 */
#include "server/documents/document_list.h"

namespace server {

namespace {

// One branch of the union: the loans that have the document `kind`.
QString documentsOfKind(const char *kind, const char *name, const char *createdAt, const char *condition)
{
    // The texts land in the SQL as they are, so pass literals without quotes, never request data.
    // The condition follows the ON clause directly: it is empty or starts with a blank and WHERE.
    // The name is read as UTF-8 because it may carry accents.
    return u"SELECT l.id || ':%1' AS id, l.organization_id, '%1' AS kind, '%2' AS name, l.id AS loan_id, "
           "l.code AS loan_code, c.name AS client_name, %3 AS created_at "
           "FROM loans l JOIN clients c ON c.id = l.client_id%4"_qs.arg(QLatin1String(kind), QString::fromUtf8(name),
                                                                        QLatin1String(createdAt),
                                                                        QLatin1String(condition));
}

} // namespace

const CollectionSpec &loanDocumentsSpec()
{
    static const auto record = std::make_shared<const RowJson>(std::vector<RowField> {
        {"id", u"id"_qs},
        {"kind", u"kind"_qs},
        {"name", u"name"_qs},
        {"loan_id", u"loan_id"_qs},
        {"loan_code", u"loan_code"_qs},
        {"client_name", u"client_name"_qs},
        {"created_at", u"created_at"_qs},
    });
    // Two kinds have no condition, so a loan joined to its client gives two to four rows. Its
    // receipt and statement share disbursed_at; the id in the default order settles such ties. The
    // lambda can use record without capturing it because record is static.
    static const CollectionSpec spec {
        u"("_qs
            + documentsOfKind("disbursement-receipt", "Recibo de desembolso", "l.disbursed_at", "")
            + u" UNION ALL "_qs
            + documentsOfKind("repayment-receipt", "Recibo de reembolso",
                              "(SELECT MAX(p.created_at) FROM payments p WHERE p.loan_id = l.id "
                              "AND p.status = 'confirmed')",
                              " WHERE EXISTS (SELECT 1 FROM payments p WHERE p.loan_id = l.id "
                              "AND p.status = 'confirmed')")
            + u" UNION ALL "_qs
            + documentsOfKind("guarantee", "Contrato de garantia", "l.disbursed_at",
                              " WHERE EXISTS (SELECT 1 FROM request_guarantee_items g "
                              "WHERE g.request_id = l.request_id)")
            + u" UNION ALL "_qs + documentsOfKind("credit-statement", "Extracto de crédito", "l.disbursed_at", "")
            + u") loan_documents"_qs,
        u"id, kind, name, loan_id, loan_code, client_name, created_at"_qs,
        {u"name"_qs, u"loan_code"_qs, u"client_name"_qs, u"kind"_qs},
        {{u"created_at"_qs, u"created_at"_qs}, {u"name"_qs, u"client_name"_qs, true}},
        u"created_at DESC, id DESC"_qs,
        QString(),
        [](const SqlRow &row) { return record->toJson(row); },
        record,
    };
    return spec;
}

} // namespace server
