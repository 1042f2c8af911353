#pragma once

#include <QList>
#include <QString>

// One entry of a stage form picker: a key that names the record for the
// form (a client's id, a process's position) and the text the user reads.
struct SelectorItem
{
    QString key;
    QString label;

    bool operator==(const SelectorItem &) const = default;
};

// The entries whose text holds the search text, trimmed, in any case; all of
// them for a blank search. Order is kept.
QList<SelectorItem> matchingItems(const QList<SelectorItem> &items, const QString &search);

// (record id, label) pairs as picker entries. Labels that would read the same
// for different records get " · " and the first eight characters of the
// record's id (or " · n.º " and the position when it has no id), so that
// namesakes stay apart on screen as they do in the form.
QList<SelectorItem> distinctItems(const QList<QPair<QString, QString>> &records);
