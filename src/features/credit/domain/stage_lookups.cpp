/*
 * Reduces the server's client, user, account and product records to the identifiers and labels
 * that the form pickers need. Each function makes one pass over its rows, and a row that lacks
 * what the picker needs is skipped without an error. Names are trimmed before they are tested, so
 * a name of blanks counts as empty. The lists keep the order of the rows, while the name map is
 * sorted by its keys.
 */
#include "features/credit/domain/stage_lookups.h"

#include "core/domain/json_reading.h"
#include "core/domain/record_code.h"
#include "features/credit/domain/credit_identifiers.h"

namespace stage_lookups {

namespace {

// The separator comes only with a detail: "Ana" with "A-12" gives "Ana · A-12", and "Ana" with an
// empty detail stays "Ana".
QString withDetail(const QString &head, const QString &detail)
{
    return detail.isEmpty() ? head : head + QStringLiteral(" · ") + detail;
}

} // namespace

QStringList clientNames(const std::vector<Json> &clients)
{
    QStringList names;
    for (const Json &client : clients) {
        const QString name = readText(client, "name").trimmed();
        if (!name.isEmpty() && !creditClientIdentifier(client).isEmpty())
            names << name;
    }
    return names;
}

QMap<QString, QString> clientIdsByName(const std::vector<Json> &clients)
{
    QMap<QString, QString> ids;
    for (const Json &client : clients) {
        const QString name = readText(client, "name").trimmed();
        const QString id = creditClientIdentifier(client);
        // The same two tests as in clientNames, so each name listed there is also a key here.
        // Loosening one function alone would offer names with no identifier behind them.
        if (!name.isEmpty() && !id.isEmpty())
            ids.insert(name, id);
    }
    return ids;
}

QList<QPair<QString, QString>> clientOptions(const std::vector<Json> &clients)
{
    QList<QPair<QString, QString>> options;
    for (const Json &client : clients) {
        const QString name = readText(client, "name").trimmed();
        const QString id = creditClientIdentifier(client);
        // The empty fallback for the code makes withDetail drop the separator for a client without
        // one.
        if (!name.isEmpty() && !id.isEmpty())
            options.append({id, withDetail(name, recordCode(client, defaultRecordCodeKeys(), QString()))});
    }
    return options;
}

QStringList authorizers(const std::vector<Json> &users)
{
    QStringList labels;
    for (const Json &user : users) {
        const QString label = withDetail(readText(user, "name").trimmed(), readText(user, "role").trimmed());
        if (!label.isEmpty())
            labels << label;
    }
    return labels;
}

QList<QPair<QString, QString>> accountLabels(const Json &answer)
{
    QList<QPair<QString, QString>> labels;
    for (const Json &account : responseRows(answer)) {
        const QString id = creditRecordIdentifier(account);
        if (id.isEmpty())
            continue;
        const QString label = withDetail(readText(account, "name").trimmed(), readText(account, "currency").trimmed());
        // A search through the list keeps the server's order, which a map keyed by identifier
        // would lose. Rows a, b, a give two entries, a before b, with a carrying the label of the
        // third row.
        const auto known = std::find_if(labels.begin(), labels.end(),
                                        [&id](const QPair<QString, QString> &entry) { return entry.first == id; });
        if (known != labels.end())
            known->second = label;
        else
            labels.append({id, label});
    }
    return labels;
}

std::vector<Json> activeProducts(const std::vector<Json> &products)
{
    std::vector<Json> active;
    for (const Json &product : products) {
        const Json &flag = fieldOf(product, "active");
        // The type test must come first, because get<bool>() throws on a value of another type. A
        // null flag or the text "false" therefore keeps the product.
        if (!(flag.is_boolean() && !flag.get<bool>()))
            active.push_back(product);
    }
    return active;
}

} // namespace stage_lookups
