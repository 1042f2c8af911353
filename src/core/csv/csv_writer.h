#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Writes CSV files that spreadsheets open safely: UTF-8 with a byte-order
// mark, every field in double quotes (a quote inside doubled), CRLF line
// ends. A field a spreadsheet would run as a formula (starting with "=",
// "+", "@", a tab, or "-" not followed by a digit) is prefixed with "'", so
// hostile text stays text while negative amounts stay numbers.
namespace csv {

// One field, quoted and made safe.
QString csvField(const QString &value);

// One line of fields with its CRLF.
QString csvLine(const QStringList &fields);

// The whole file: the mark, the header line and the rows.
QByteArray csvFile(const QStringList &headers, const std::vector<QStringList> &rows);

} // namespace csv
