#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

// The form keys of an individual client (and of the people who stand behind
// one), read strictly and checked with the sentences the staff read. Each
// reader gives the column values of the keys present; refusals gather in the
// BodyReader.
namespace server {

class BodyReader;

using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// The client's form keys present in the body (every key when `creating`,
// absent ones as null). `name` may not be missing on creation nor cleared
// later; an explicit null or "" clears an optional key.
ColumnValues readClientFields(BodyReader &reader, QDate today, bool creating);

// Single checks, shared with references and the import.
std::optional<QString> readPersonName(BodyReader &reader, const std::string &key, bool required);
// A date "YYYY-MM-DD" that exists; nothing when absent, null or "".
std::optional<QDate> readDate(BodyReader &reader, const std::string &key, const QString &label);
bool isDateText(const QString &text);
bool isGender(const QString &text);

// Sentences.
QString nameRefusal();
QString phoneRefusal();
QString documentRefusal();
QString genderRefusal();
QString birthDateRefusal();

// The value of `column` among `values`, or an invalid QVariant.
QVariant columnValue(const ColumnValues &values, const QString &column);

} // namespace server
