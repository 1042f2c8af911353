/*
 * Keeps a last-use time in the device store beside each read copy and deletes copies by its age.
 * Both keys end in the same suffix, so either can be derived from the other. Pruning lists both
 * sets of keys first, ages the copies, then drops records without a copy.
 */
#include "core/api/stored_read_copies.h"

#include "core/api/device_operational_store.h"
#include "core/domain/clock.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

StoredReadCopies::StoredReadCopies(QString scope, DeviceOperationalStore &store, const Clock &clock)
    : m_copyPrefix(QStringLiteral("orbalend.v3.") + scope + QStringLiteral(".cache."))
    , m_usePrefix(QStringLiteral("orbalend.v3.") + scope + QStringLiteral(".cacheUse."))
    , m_store(store)
    , m_clock(clock)
{
}

QString StoredReadCopies::useKey(const QString &copyKey) const
{
    return m_usePrefix + copyKey.mid(m_copyPrefix.size());
}

void StoredReadCopies::noteUse(const QString &copyKey)
{
    try {
        m_store.write(useKey(copyKey), m_clock.nowUtc().toString(Qt::ISODateWithMs));
    } catch (const std::exception &) {
        // See the header: the copy lives on until the next pruning.
    }
}

void StoredReadCopies::remove(const QString &copyKey)
{
    // The copy goes first: if the second removal throws, the leftover record has no copy and a
    // later prune() collects it.
    m_store.remove(copyKey);
    m_store.remove(useKey(copyKey));
}

void StoredReadCopies::prune()
{
    const QDateTime oldest = m_clock.nowUtc().addDays(-kKeptDays);
    QStringList copies;
    QStringList uses;
    try {
        copies = m_store.keysWithPrefix(m_copyPrefix);
        uses = m_store.keysWithPrefix(m_usePrefix);
    } catch (const std::exception &) {
        return;
    }
    for (const QString &copy : copies) {
        try {
            const std::optional<QString> used = m_store.read(useKey(copy));
            const QDateTime usedAt = used ? QDateTime::fromString(*used, Qt::ISODateWithMs) : QDateTime();
            // A missing or unparsable time starts a new period instead of deleting the copy. With
            // now at 31 March 12:00, a copy last used on 1 March 12:00 stays and one used a
            // millisecond earlier goes.
            if (!usedAt.isValid())
                noteUse(copy);
            else if (usedAt < oldest)
                remove(copy);
        } catch (const std::exception &) {
            // Left for the next pruning.
        }
    }
    const QSet<QString> stored(copies.cbegin(), copies.cend());
    for (const QString &use : uses) {
        if (stored.contains(m_copyPrefix + use.mid(m_usePrefix.size())))
            continue;
        try {
            m_store.remove(use);
        } catch (const std::exception &) {
            // Left for the next pruning.
        }
    }
}
