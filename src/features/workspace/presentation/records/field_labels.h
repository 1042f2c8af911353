#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The labels of record fields as the server names them (snake_case, a few
// camelCase), for table headings and detail dialogs, in a fixed order.
const QList<QPair<QString, QString>> &fieldLabels();

// The label of `key`, or the key itself when it has none.
QString fieldLabel(const QString &key);
