#pragma once

#include <QString>

class Clock;
class DeviceOperationalStore;

// The last use of each stored read copy, and the pruning of copies that have
// not been used for kKeptDays. A copy is used when a live read stores it and
// when a read without an answer is answered from it. The record sits beside
// the copy under a key of its own ("orbalend.v3.<scope>.cacheUse.<rest of the
// copy's key>"), so the copy keeps the plain JSON text of the answer.
class StoredReadCopies
{
public:
    static constexpr int kKeptDays = 30;

    // `store` and `clock` are not owned and must outlive this object.
    StoredReadCopies(QString scope, DeviceOperationalStore &store, const Clock &clock);

    // The prefix of every stored copy of the scope: "orbalend.v3.<scope>.cache.".
    QString copyPrefix() const { return m_copyPrefix; }
    // The key of the last-use record of a copy.
    QString useKey(const QString &copyKey) const;

    // Records now as the copy's last use. A record that cannot be saved only
    // shortens the copy's life to the next pruning.
    void noteUse(const QString &copyKey);
    // Removes the copy and its record; fails like DeviceOperationalStore::remove.
    void remove(const QString &copyKey);

    // Removes the copies (any user, any generation) last used more than
    // kKeptDays before now, and records whose copy is gone. A copy without a
    // record (stored by an older version) counts as used now. Never fails:
    // what cannot be read or removed is left for the next time.
    void prune();

private:
    QString m_copyPrefix;
    QString m_usePrefix;
    DeviceOperationalStore &m_store;
    const Clock &m_clock;
};
