#pragma once

#include "core/api/repository.h"

// The read-only repository of the guest profile: fixed answers, no network, no
// local store, no activity. Reads of "/me" give the guest profile, of
// "/dashboard" zero totals marked as a demo, of anything else an empty list;
// every change is refused with status 403.
class GuestRepository final : public Repository
{
public:
    QCoro::Task<Json> get(QString path) override;
    QCoro::Task<Json> write(QString method, QString path, Json body) override;
    QCoro::Task<QByteArray> bytes(QString path) override;
    QCoro::Task<QList<PendingWrite>> pending() override;
    QCoro::Task<Json> retry(PendingWrite write) override;
    QCoro::Task<QString> cancel(PendingWrite write) override;
    // Its answers never depend on the network, so it is its own cache.
    Repository &cacheOnly() override { return *this; }
};
