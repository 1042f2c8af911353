#pragma once

#include "core/api/device_operational_store.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/storage/memory_key_value_store.h"
#include "scripted_transport.h"

#include <QByteArray>

// A reliable repository over a scripted transport, an in-memory store and a
// clock that stands still, for one user ("user-1") unless told otherwise.
struct RepositoryFixture
{
    static inline const QString kScope = QStringLiteral("5c0fe");

    // Idempotency keys in UUID form whose last digits count the keys made.
    static QString keyNumber(int number)
    {
        return QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
    }

    static QString cacheKey(const QString &user, int generation, const QString &path)
    {
        return QStringLiteral("orbalend.v3.") + kScope + QStringLiteral(".cache.") + user + u'.'
            + QString::number(generation) + u'.'
            + QString::fromLatin1(path.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    }

    static QString pendingKey(const QString &user)
    {
        return QStringLiteral("orbalend.") + kScope + QStringLiteral(".pending.") + user;
    }

    ScriptedTransport transport;
    MemoryKeyValueStore memory;
    DeviceOperationalStore store{memory};
    FixedClock clock{QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC)};
    std::optional<QString> user = QStringLiteral("user-1");
    int keysMade = 0;

    std::unique_ptr<ReliableRepository> makeRepository()
    {
        return std::make_unique<ReliableRepository>([this] { return keyNumber(++keysMade); }, kScope, transport, store,
                                                    [this] { return user; }, clock);
    }
    // A new start of the application over the same device store.
    void restart() { repository = makeRepository(); }

    std::unique_ptr<ReliableRepository> repository = makeRepository();

    // The stored list of a user as JSON ("[]" once cleared, null when never stored).
    Json storedList(const QString &who = QStringLiteral("user-1")) const
    {
        const std::optional<QString> text = memory.get(pendingKey(who));
        return text ? Json::parse(text->toStdString()) : Json();
    }
    QStringList storedKeys(const QString &who = QStringLiteral("user-1")) const
    {
        QStringList keys;
        for (const Json &write : storedList(who))
            keys << QString::fromStdString(write.at("key").get<std::string>());
        return keys;
    }
};
