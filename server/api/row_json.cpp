/*
 * Renders database rows as JSON from one list of field descriptions, either as a Json value or as
 * text appended to a string. The text path looks column positions up once, then writes prepared
 * key texts and values field by field; the Json path reads by column name. Both paths switch over
 * the same field kinds, so a new kind or a changed null rule has to be made in both, or a single
 * record and a list page would differ.
 */
#include "server/api/row_json.h"

#include "server/api/json_text.h"

namespace server {

namespace {

// The stored UTF-8 of a text column when it reads the same through QString:
// valid, and without a leading byte order mark (which Qt drops).
const QByteArray *plainText(const SqlRow &row, int column)
{
    // A null answer is no error; it sends the caller the slower way through QString.
    const QByteArray *stored = row.storedBytes(column);
    if (!stored || stored->startsWith("\xef\xbb\xbf"))
        return nullptr;
    return stored;
}

// A row's text as the Json path gets it (through QString): valid UTF-8 as
// stored, anything else with Qt's replacement characters.
void appendRowText(std::string &out, const SqlRow &row, int column)
{
    // Fast path: stored bytes that are valid UTF-8 are copied without a conversion to UTF-16 and
    // back. Invalid bytes fall through, so that they come out exactly as toJson() gives them.
    if (const QByteArray *stored = plainText(row, column)) {
        const std::string_view bytes(stored->constData(), std::size_t(stored->size()));
        if (isValidUtf8(bytes)) {
            appendValidJsonString(out, bytes);
            return;
        }
    }
    appendJsonString(out, row.text(column).toStdString());
}

// Has to judge emptiness as toJson() does. A column holding just a byte order mark has three
// stored bytes but reads as empty text, so it must go through QString for the fallback column to
// be chosen.
bool isEmptyText(const SqlRow &row, int column)
{
    if (const QByteArray *stored = plainText(row, column))
        return stored->isEmpty();
    return row.text(column).isEmpty();
}

} // namespace

RowJson::RowJson(std::vector<RowField> fields)
    : m_fields(std::move(fields))
{
    // Keys are escaped once here instead of once per row. Fields "id" and "name" give the texts
    // "id": and ,"name": with the comma already in the second, so appendRecord() needs no
    // separator logic.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        std::string keyText = i == 0 ? "" : ",";
        appendJsonString(keyText, m_fields[i].key);
        keyText.push_back(':');
        m_keyTexts.push_back(std::move(keyText));
    }
}

Json RowJson::toJson(const SqlRow &row) const
{
    Json record = Json::object();
    for (const RowField &field : m_fields) {
        switch (field.kind) {
        case RowFieldKind::Text:
            record[field.key] = row.text(field.column).toStdString();
            break;
        case RowFieldKind::OptionalText:
            record[field.key] = row.isNull(field.column) ? Json() : Json(row.text(field.column).toStdString());
            break;
        case RowFieldKind::Flag:
            record[field.key] = row.flag(field.column);
            break;
        case RowFieldKind::OptionalFlag:
            record[field.key] = row.isNull(field.column) ? Json() : Json(row.flag(field.column));
            break;
        case RowFieldKind::Whole:
            record[field.key] = row.whole(field.column);
            break;
        // Only empty text brings in the fallback column; text of spaces counts as a value.
        case RowFieldKind::TextOrElse: {
            const QString text = row.text(field.column);
            record[field.key] = (text.isEmpty() ? row.text(field.fallbackColumn) : text).toStdString();
            break;
        }
        }
    }
    return record;
}

void RowJson::appendArray(std::string &out, const std::vector<SqlRow> &rows) const
{
    out.push_back('[');
    // The check guards rows.front(), which needs at least one row; an empty list gives "[]".
    if (!rows.empty()) {
        // Every row of one statement shares its columns: positions are looked up once.
        const Positions positions = positionsIn(rows.front());
        // A guess of 64 bytes per field to avoid repeated growth: 50 rows of 10 fields reserve
        // 32,000 bytes more. Longer output still fits, as the string grows.
        out.reserve(out.size() + rows.size() * 64 * m_fields.size());
        bool first = true;
        for (const SqlRow &row : rows) {
            if (!first)
                out.push_back(',');
            first = false;
            appendRecord(out, row, positions);
        }
    }
    out.push_back(']');
}

void RowJson::appendObject(std::string &out, const SqlRow &row) const
{
    appendRecord(out, row, positionsIn(row));
}

// Both vectors run parallel to m_fields. A field without a fallback gets -1, which appendRecord()
// does not read unless the kind is TextOrElse.
RowJson::Positions RowJson::positionsIn(const SqlRow &row) const
{
    Positions positions;
    positions.columns.reserve(m_fields.size());
    positions.fallbacks.reserve(m_fields.size());
    for (const RowField &field : m_fields) {
        positions.columns.push_back(row.indexOf(field.column));
        positions.fallbacks.push_back(field.fallbackColumn.isEmpty() ? -1 : row.indexOf(field.fallbackColumn));
    }
    return positions;
}

void RowJson::appendRecord(std::string &out, const SqlRow &row, const Positions &positions) const
{
    out.push_back('{');
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        out.append(m_keyTexts[i]);
        const int column = positions.columns[i];
        switch (m_fields[i].kind) {
        case RowFieldKind::Text:
            appendRowText(out, row, column);
            break;
        case RowFieldKind::OptionalText:
            if (row.isNull(column))
                out.append("null");
            else
                appendRowText(out, row, column);
            break;
        case RowFieldKind::Flag:
            out.append(row.flag(column) ? "true" : "false");
            break;
        case RowFieldKind::OptionalFlag:
            out.append(row.isNull(column) ? "null" : row.flag(column) ? "true" : "false");
            break;
        case RowFieldKind::Whole:
            appendJsonInteger(out, row.whole(column));
            break;
        case RowFieldKind::TextOrElse:
            appendRowText(out, row, isEmptyText(row, column) ? positions.fallbacks[i] : column);
            break;
        }
    }
    out.push_back('}');
}

} // namespace server
