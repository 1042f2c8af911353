/*
 * Narrows picker entries to a search text and builds entries whose repeated labels are told apart.
 * Both functions return new lists in the order of their input.
 */
#include "features/credit/presentation/stage_form/selector_items.h"

#include <QHash>
#include <QPair>

QList<SelectorItem> matchingItems(const QList<SelectorItem> &items, const QString &search)
{
    const QString wanted = search.trimmed().toLower();
    if (wanted.isEmpty())
        return items;
    QList<SelectorItem> matching;
    for (const SelectorItem &item : items) {
        if (item.label.toLower().contains(wanted))
            matching.append(item);
    }
    return matching;
}

QList<SelectorItem> distinctItems(const QList<QPair<QString, QString>> &records)
{
    QHash<QString, int> uses;
    // Labels are counted first, so that the first namesake is marked as well as the later ones.
    for (const auto &record : records)
        ++uses[record.second];
    QList<SelectorItem> items;
    for (int position = 0; position < records.size(); ++position) {
        const auto &[id, label] = records[position];
        if (uses.value(label) < 2) {
            items.append({id, label});
            continue;
        }
        // Positions are shown from one: a record without an id at index 2 reads "n.º 3".
        const QString detail = id.isEmpty() ? QStringLiteral("n.º ") + QString::number(position + 1) : id.left(8);
        items.append({id, label + QStringLiteral(" \u00b7 ") + detail});
    }
    return items;
}
