/*
 * Reads the figures of a credit request's terms and words them in Portuguese for display. Nothing
 * is computed ahead or cached, so the getters can be called in any order. Numbers pass through
 * roundedNumber and fall back to 0, and texts fall back to a dash, an empty text or a neutral
 * label. The label methods compare the server's codes exactly and let a code they do not know drop
 * to their last return.
 */
#include "features/credit/domain/stage_terms.h"

#include "core/domain/errors.h"
#include "core/domain/json_reading.h"

namespace {

// Also serves counts, days and basis points, not just money. A missing value and a real 0 look the
// same to the caller.
qint64 roundedNumber(const Json &record, std::string_view key)
{
    return readCents(record, key).value_or(0);
}

// Only exactly 1 takes the singular: "1 dia", but "0 dias" and "6 meses".
QString counted(qint64 count, const QString &singular, const QString &plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

} // namespace

QString StageTerms::client() const
{
    return readText(m_data, "clientName", QStringLiteral("—"));
}

QString StageTerms::clientCode() const
{
    return readText(m_data, "clientCode");
}

QString StageTerms::product() const
{
    return readText(m_data, "productName", QStringLiteral("—"));
}

qint64 StageTerms::amountCents() const { return roundedNumber(m_data, "amountCents"); }
qint64 StageTerms::interestCents() const { return roundedNumber(m_data, "interestCents"); }
qint64 StageTerms::totalCents() const { return roundedNumber(m_data, "totalCents"); }
qint64 StageTerms::installmentCount() const { return roundedNumber(m_data, "installmentCount"); }
qint64 StageTerms::firstInstallmentCents() const { return roundedNumber(m_data, "firstInstallmentCents"); }

std::optional<QString> StageTerms::firstDueDate() const
{
    const Json &value = fieldOf(m_data, "firstDueDate");
    if (value.is_null())
        return std::nullopt;
    // Tested before get_ref, which needs the value to be a string. A null means no date yet to
    // show, while a number or an object is treated as a malformed answer.
    if (!value.is_string())
        throw FormatError(QStringLiteral("A data da primeira prestação não é um texto."));
    return fromJsonText(value.get_ref<const std::string &>());
}

QString StageTerms::termLabel() const
{
    // Days win over the term and its unit: termDays 30 with term 1 in months reads "30 dias", not
    // "1 mês". With 0 or no days, the term and unit decide.
    const qint64 days = roundedNumber(m_data, "termDays");
    if (days >= 1)
        return counted(days, QStringLiteral("dia"), QStringLiteral("dias"));
    const qint64 term = roundedNumber(m_data, "term");
    const QString unit = readText(m_data, "termUnit");
    if (unit == QLatin1String("days"))
        return counted(term, QStringLiteral("dia"), QStringLiteral("dias"));
    if (unit == QLatin1String("weeks"))
        return counted(term, QStringLiteral("semana"), QStringLiteral("semanas"));
    // Months also stand in for a missing or unknown unit.
    return counted(term, QStringLiteral("mês"), QStringLiteral("meses"));
}

QString StageTerms::rateLabel() const
{
    const qint64 bps = roundedNumber(m_data, "rateBps");
    // Basis points are hundredths of a percent: 1250 becomes 12.5, then "12.50", then "12,50".
    // QString::number writes a point whatever the locale, so the replacement finds it each time.
    const QString number = QString::number(double(bps) / 100.0, 'f', 2).replace(u'.', u',');
    const QString period = readText(m_data, "ratePeriod");
    if (period == QLatin1String("term"))
        return number + QStringLiteral("% no período");
    if (period == QLatin1String("monthly"))
        return number + QStringLiteral("% ao mês");
    // A missing or unknown period is shown as annual.
    return number + QStringLiteral("% ao ano");
}

QString StageTerms::kycLabel() const
{
    const QString state = readText(m_data, "kycState");
    if (state == QLatin1String("verified"))
        return QStringLiteral("Verificada");
    if (state == QLatin1String("expired"))
        return QStringLiteral("Documento expirado");
    // Any other state, a missing one included, reads as under review, so an identity shows as
    // verified only on the exact code.
    return QStringLiteral("Em revisão");
}

std::optional<Json> StageTerms::analysis() const
{
    const Json &value = fieldOf(m_data, "analysis");
    // A null, a list or a text counts as no analysis. The result is a copy and does not depend on
    // this object's lifetime.
    if (!value.is_object())
        return std::nullopt;
    return value;
}

QString StageTerms::opinionLabel() const
{
    const std::optional<Json> found = analysis();
    // Without an analysis the opinion is empty, matches no code below and ends at the last label,
    // as an unknown code does.
    const QString opinion = found ? readText(*found, "opinion") : QString();
    if (opinion == QLatin1String("favourable"))
        return QStringLiteral("Favorável");
    if (opinion == QLatin1String("conditional"))
        return QStringLiteral("Favorável com condições");
    if (opinion == QLatin1String("unfavourable"))
        return QStringLiteral("Desfavorável");
    return QStringLiteral("Sem análise financeira");
}

Json StageTerms::risk() const
{
    return readObject(m_data, "clientRisk");
}

QString StageTerms::clientRiskLabel() const
{
    const Json found = risk();
    QString label = readText(found, "label", QStringLiteral("Sem histórico"));
    // A label "Médio" with score 72 becomes "Médio (72/100)"; without a score the brackets are
    // left out.
    if (const std::optional<QString> score = readPresentText(found, "score"))
        label += QStringLiteral(" (") + *score + QStringLiteral("/100)");
    return label;
}

QString StageTerms::clientRiskClass() const
{
    return readText(risk(), "riskClass", QStringLiteral("none"));
}

bool StageTerms::clientRiskWarning() const
{
    const QString riskClass = clientRiskClass();
    // The default class "none" is not among these, so a client without a risk record raises no
    // warning.
    return riskClass == QLatin1String("bad") || riskClass == QLatin1String("blocked");
}

QStringList StageTerms::clientRiskReasons() const
{
    // risk() returns a temporary that lives until the end of this statement, long enough for
    // readTexts. Keep a named copy of it before storing a reference to one of its fields.
    return readTexts(fieldOf(risk(), "reasons"));
}
