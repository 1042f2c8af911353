/*
 * Turns single JSON values of a record into the text a document prints: money, dates, rates and
 * Portuguese words for codes. Each formatter reads the value through the helpers of json_reading
 * and answers "--" when nothing usable comes back, so callers pass a field without checking it
 * first. The code formatters share one lookup and differ only in their word tables.
 */
#include "server/documents/document_text.h"

#include "core/domain/formatters.h"
#include "core/domain/json_reading.h"
#include "core/domain/money.h"

#include <map>

namespace server {

namespace {

// An empty code gives "--" and a code without an entry comes back untouched, so a status added to
// the ledger prints raw until a table knows it.
QString translated(const Json &code, const std::map<QString, QString> &words)
{
    const QString text = readValueText(code);
    if (text.isEmpty())
        return QStringLiteral("--");
    const auto found = words.find(text);
    return found == words.end() ? text : found->second;
}

} // namespace

QString amountText(const Json &cents)
{
    const std::optional<qint64> whole = readWhole(cents);
    return whole ? Money(*whole).amount() : QStringLiteral("--");
}

QString moneyText(const Json &cents)
{
    const std::optional<qint64> whole = readWhole(cents);
    return whole ? Money(*whole).toString() : QStringLiteral("--");
}

QString dateText(const Json &iso)
{
    const QString text = readValueText(iso);
    // Whatever readIsoMoment refuses prints as "--"; of a full moment only the day is kept.
    const std::optional<QDateTime> moment = readIsoMoment(text);
    return moment ? moment->date().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("--");
}

QString rateText(const Json &bps)
{
    const std::optional<qint64> whole = readWhole(bps);
    if (!whole)
        return QStringLiteral("--");
    // 1250 becomes 12.5, then "12.50", then "12,50%". QString::number writes a point whatever the
    // locale, so the comma has to be put in by hand.
    return QString::number(double(*whole) / 100.0, 'f', 2).replace(u'.', u',') + u'%';
}

QString loanStatusText(const Json &code)
{
    // Built on the first call and then shared by all later ones, so the table must stay read-only.
    static const std::map<QString, QString> words{
        {QStringLiteral("active"), QStringLiteral("Activo")},       {QStringLiteral("overdue"), QStringLiteral("Em atraso")},
        {QStringLiteral("paid"), QStringLiteral("Liquidado")},      {QStringLiteral("settled"), QStringLiteral("Liquidado por acordo")},
        {QStringLiteral("written_off"), QStringLiteral("Abatido")},
    };
    return translated(code, words);
}

QString installmentStatusText(const Json &code)
{
    // Feminine forms, to agree with "prestação": "paid" is "Paga" here but "Liquidado" for a loan,
    // so the two tables cannot be merged.
    static const std::map<QString, QString> words{
        {QStringLiteral("paid"), QStringLiteral("Paga")},           {QStringLiteral("partial"), QStringLiteral("Parcial")},
        {QStringLiteral("pending"), QStringLiteral("Pendente")},    {QStringLiteral("overdue"), QStringLiteral("Em atraso")},
        {QStringLiteral("settled"), QStringLiteral("Liquidada por acordo")},
        {QStringLiteral("written_off"), QStringLiteral("Abatida")},
    };
    return translated(code, words);
}

QString frequencyText(const Json &code)
{
    static const std::map<QString, QString> words{
        {QStringLiteral("monthly"), QStringLiteral("Mensal")},      {QStringLiteral("weekly"), QStringLiteral("Semanal")},
        {QStringLiteral("biweekly"), QStringLiteral("Quinzenal")},  {QStringLiteral("daily"), QStringLiteral("Diária")},
        {QStringLiteral("quarterly"), QStringLiteral("Trimestral")}, {QStringLiteral("single"), QStringLiteral("Única")},
    };
    return translated(code, words);
}

QString paymentMethodText(const Json &code)
{
    static const std::map<QString, QString> words{
        {QStringLiteral("cash"), QStringLiteral("Numerário")},      {QStringLiteral("bank_transfer"), QStringLiteral("Transferência bancária")},
        {QStringLiteral("mpesa"), QStringLiteral("M-Pesa")},        {QStringLiteral("emola"), QStringLiteral("e-Mola")},
        {QStringLiteral("mkesh"), QStringLiteral("mKesh")},         {QStringLiteral("bim"), QStringLiteral("BIM")},
        {QStringLiteral("bci"), QStringLiteral("BCI")},
    };
    return translated(code, words);
}

} // namespace server
