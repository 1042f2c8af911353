/*
 * Builds a CSV file from the inside out: csvFile joins lines from csvLine, which joins fields from
 * csvField, and encodes the text as UTF-8 at the end.
 */
#include "core/csv/csv_writer.h"

namespace csv {

namespace {

bool startsFormula(const QString &value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    if (first == u'=' || first == u'+' || first == u'@' || first == u'\t')
        return true;
    // -5 passes as a number, while -A1 and a lone - count as formulas.
    return first == u'-' && !(value.size() > 1 && value.at(1).isDigit());
}

} // namespace

QString csvField(const QString &value)
{
    QString text = value;
    // Tested before the quotes go on, since they would hide the first character: =A1 becomes
    // "'=A1".
    if (startsFormula(text))
        text.prepend(u'\'');
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString csvLine(const QStringList &fields)
{
    QString line;
    for (qsizetype index = 0; index < fields.size(); ++index) {
        if (index > 0)
            line += u',';
        line += csvField(fields.at(index));
    }
    return line + QStringLiteral("\r\n");
}

QByteArray csvFile(const QStringList &headers, const std::vector<QStringList> &rows)
{
    QString text = csvLine(headers);
    for (const QStringList &row : rows)
        text += csvLine(row);
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace csv
