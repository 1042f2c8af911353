#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>
#include <vector>

// Which fields a generic record table shows, and under which headings.

// The keys shown first when present, in this order.
const QStringList &preferredColumns();

// At most five columns for `rows`: the preferred keys present, then the first
// two other keys, in order of first appearance. Ids, the organisation,
// versions and update times are never columns.
QStringList recordColumns(const std::vector<Json> &rows);

// The heading of a column: its label (or key) in capitals.
QString columnHeading(const QString &key);
