#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QString>
#include <vector>

class Repository;

// The paged, searchable, sorted read of one collection behind the record
// picker: 50 records a page.
class RecordLookup
{
public:
    // `repository` is not owned and must outlive the lookup.
    explicit RecordLookup(Repository &repository) : m_repository(repository) {}

    // One page of `resource` (a route key such as "clients"), as copies of its
    // record objects. "payment-accounts" is read whole, without paging, search
    // or sorting. `sort` and `direction` go into the address as given.
    QCoro::Task<std::vector<Json>> find(QString resource, QString direction, int offset, QString query, QString sort);

    // The path of that read.
    static QString pagePath(const QString &resource, const QString &direction, int offset, const QString &query,
                            const QString &sort);

private:
    Repository &m_repository;
};
