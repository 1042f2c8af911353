#pragma once

#include "core/domain/json.h"
#include "server/api/list_query.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Paging, search and order over records that are not rows of their own (a
// projection of settings, constants): the same rules as the database lists.
namespace server {

struct MemoryListSpec
{
    QStringList searchKeys;   // text keys matched by q ("contains", folded); "id" always exact
    std::vector<std::pair<QString, QString>> sortKeys;   // sort parameter → record key
    QString defaultSortKey;   // "" keeps the given order
};

Json listInMemory(std::vector<Json> records, const MemoryListSpec &spec, const ListQuery &query);

} // namespace server
