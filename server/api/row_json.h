#pragma once

#include "core/domain/json.h"
#include "server/storage/sql_row.h"

#include <string>
#include <vector>

// How a record's JSON is read from its row: key by key, in answer order. One
// description gives both the Json of one record (reads, writes) and the JSON
// text of a whole list page, written straight from the rows without a Json
// tree; both give the same bytes.
namespace server {

enum class RowFieldKind {
    Text,           // the column's text, "" for NULL
    OptionalText,   // the column's text, null for NULL
    Flag,           // true/false, false for NULL
    OptionalFlag,   // true/false, null for NULL
    Whole,          // a 64-bit integer, 0 for NULL
    TextOrElse,     // the column's text, or the fallback column's when it is empty
};

struct RowField
{
    RowField(std::string k, QString c, RowFieldKind kd = RowFieldKind::Text, QString fallback = {})
        : key(std::move(k)), column(std::move(c)), kind(kd), fallbackColumn(std::move(fallback)) {}

    std::string key;
    QString column;
    RowFieldKind kind = RowFieldKind::Text;
    QString fallbackColumn;   // TextOrElse only
};

class RowJson
{
public:
    explicit RowJson(std::vector<RowField> fields);

    Json toJson(const SqlRow &row) const;
    // The JSON array of the rows' records, appended to `out`.
    void appendArray(std::string &out, const std::vector<SqlRow> &rows) const;
    // The JSON object of one row's record (the text of toJson's), appended to `out`.
    void appendObject(std::string &out, const SqlRow &row) const;

private:
    struct Positions
    {
        std::vector<int> columns;
        std::vector<int> fallbacks;
    };
    Positions positionsIn(const SqlRow &row) const;
    void appendRecord(std::string &out, const SqlRow &row, const Positions &positions) const;

    std::vector<RowField> m_fields;
    // "\"key\":" of each field, with the comma of all but the first.
    std::vector<std::string> m_keyTexts;
};

} // namespace server
