/*
 * Imports a list of clients in one pass, deciding for each record whether it is invalid, a
 * duplicate or new. The documents and phones already stored are loaded into two sets first, and
 * each imported client is added to them, so later records are compared with stored and new clients
 * alike without a query per record. Each record ends in exactly one of the three counts, so they
 * add up to the total.
 */
#include "server/resources/clients/client_import.h"

#include "server/api/audit_trail.h"
#include "server/api/body_reader.h"
#include "server/api/caller.h"
#include "server/http/http_error.h"
#include "server/resources/clients/client_fields.h"
#include "server/resources/clients/client_writes.h"
#include "server/api/organization_today.h"
#include "server/storage/transaction.h"

#include <QSet>

namespace server {

Json importClients(Transaction &tx, const Caller &caller, const Json &body)
{
    requireClientWriter(caller);
    BodyReader reader(body);
    if (!reader.has("clients") || !body.at("clients").is_array())
        throw Unprocessable("Indique a lista de clientes a importar.");
    const Json &records = body.at("clients");
    // Exactly 5000 records are accepted. The check comes before any query, so an oversized list
    // costs little.
    if (records.size() > std::size_t(kMaxImportedClients))
        throw Unprocessable("Importe no máximo 5000 clientes de cada vez.");

    const QDate today = organizationToday(tx, caller.organizationId());
    // The day and the code prefix are fetched once here and passed to each insertion, instead of
    // being looked up per record.
    const QString codePrefix = clientCodePrefix(tx, caller.organizationId());
    QSet<QString> documents;
    QSet<QString> phones;
    // Archived clients are not filtered out, so their documents and phones count as known too.
    for (const SqlRow &row : tx.all(u"SELECT document, phone FROM clients WHERE organization_id = ?"_qs,
                                    {caller.organizationId()})) {
        if (!row.isNull(0))
            documents.insert(row.text(0).toUpper());
        if (!row.isNull(1))
            phones.insert(row.text(1));
    }

    int imported = 0;
    int duplicates = 0;
    int invalid = 0;
    for (const Json &record : records) {
        if (!record.is_object()) {
            ++invalid;
            continue;
        }
        // The very rules of a client created by hand.
        BodyReader recordReader(record);
        // Each record has its own reader, so the refusals of one do not make the next one invalid.
        const ColumnValues values = readClientFields(recordReader, today, true);
        if (recordReader.hasRefusals()) {
            ++invalid;
            continue;
        }
        // Documents compare as the creation of one client does, regardless of case.
        const QString document = columnValue(values, u"document"_qs).toString().toUpper();
        const QString phone = columnValue(values, u"phone"_qs).toString();
        // The phone decides only when there is no document. A record with a new document and a
        // known phone is imported; the same record without the document is a duplicate.
        const bool duplicate = !document.isEmpty() ? documents.contains(document)
                                                   : !phone.isEmpty() && phones.contains(phone);
        if (duplicate) {
            ++duplicates;
            continue;
        }
        insertClient(tx, caller, values, today, codePrefix);
        // Must follow the insertion: without it, the same document twice in one batch would create
        // two clients.
        if (!document.isEmpty())
            documents.insert(document);
        if (!phone.isEmpty())
            phones.insert(phone);
        ++imported;
    }

    Json answer = Json::object();
    answer["total"] = records.size();
    answer["imported"] = imported;
    answer["duplicates"] = duplicates;
    answer["invalid"] = invalid;
    Json details = answer;
    writeAudit(tx, caller, u"client.import"_qs, QString(), QString(), details);
    return answer;
}

} // namespace server
