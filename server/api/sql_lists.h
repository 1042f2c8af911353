#pragma once

#include <QString>
#include <QStringList>

// Statement texts built from column names of our own code (never input).
namespace server {

// "?, ?, ?" for `count` values of an IN list or a VALUES row.
QString placeholderList(qsizetype count);
// "INSERT INTO table (c1, c2, …) VALUES (?, ?, …)".
QString insertStatement(const QString &table, const QStringList &columns);

} // namespace server
