/*
 * Turns CSV text into rows with one pass of a small state machine. Characters gather in m_field,
 * finishField moves the field into m_row, and finishRow moves the row into m_rows; two flags tell
 * whether the scan is inside quotes or just past a closing quote.
 */
#include "core/csv/csv_codec.h"

#include "core/domain/errors.h"

#include <algorithm>

namespace {

class CsvReader
{
public:
    QList<QStringList> read(QStringView text)
    {
        if (text.startsWith(QChar(0xFEFF)))
            text = text.sliced(1);
        for (qsizetype at = 0; at < text.size(); ++at) {
            const QChar c = text[at];
            // The lookahead tells a doubled quote from a closing one: in "a""b" the inner pair
            // adds one quote and the field reads a"b.
            const bool nextIsQuote = at + 1 < text.size() && text[at + 1] == QLatin1Char('"');
            if (m_insideQuotes) {
                if (c != QLatin1Char('"')) {
                    m_field += c;
                } else if (nextIsQuote) {
                    m_field += c;
                    ++at;
                } else {
                    m_insideQuotes = false;
                    m_closingQuoteSeen = true;
                }
            } else if (c == QLatin1Char(',')) {
                finishField();
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                if (c == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n'))
                    ++at;
                finishField();
                finishRow();
            } else if (c == QLatin1Char('"') && m_field.isEmpty() && !m_closingQuoteSeen) {
                // A quote opens a field only as its first character, so a blank before it makes
                // the quote an error.
                m_insideQuotes = true;
            } else if (m_closingQuoteSeen || c == QLatin1Char('"')) {
                throw FormatError(QStringLiteral("Aspas inválidas no CSV."));
            } else {
                m_field += c;
            }
        }
        if (m_insideQuotes)
            throw FormatError(QStringLiteral("Campo CSV com aspas não encerradas."));
        // A text ending with a line end has nothing left over.
        if (!m_field.isEmpty() || !m_row.isEmpty() || m_closingQuoteSeen) {
            // The last line may lack a line end; after "a," the row is not empty, so the trailing
            // empty field is still added.
            finishField();
            finishRow();
        }
        return m_rows;
    }

private:
    void finishField()
    {
        m_row << m_field;
        m_field.clear();
        m_closingQuoteSeen = false;
    }

    void finishRow()
    {
        // Blank lines, and lines of nothing but commas and blanks, hold no record.
        const bool holdsSomething =
            std::any_of(m_row.cbegin(), m_row.cend(), [](const QString &field) { return !field.trimmed().isEmpty(); });
        if (holdsSomething)
            m_rows << m_row;
        m_row.clear();
    }

    QList<QStringList> m_rows;
    QStringList m_row;
    QString m_field;
    bool m_insideQuotes = false;
    bool m_closingQuoteSeen = false;
};

} // namespace

QList<QStringList> decodeCsv(const QString &text)
{
    // Each call takes a new reader, since rows and flags stay in it after a read.
    return CsvReader().read(text);
}
