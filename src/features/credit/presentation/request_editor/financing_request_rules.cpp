/*
 * Turns credit products, client options and typed text into what a financing request offers,
 * checks and sends. Each function works on its arguments alone and keeps no state. The term runs
 * through several of them: unitDays picks the counting unit, termRange converts the product's day
 * bounds into it, termProblem holds the parsed text to that range, and requestTerm turns the count
 * back into days. Neither requestTerm nor correctionReason validates its input, so the field
 * checks belong before them.
 */
#include "features/credit/presentation/request_editor/financing_request_rules.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"
#include "features/credit/domain/credit_identifiers.h"
#include "features/credit/domain/rate_tier.h"

#include <QStringList>

namespace financing_request {

namespace {

// Integer division rounded towards the outside of the range it bounds, exact
// for any stored figure (no detour through floating point).
qint64 divideUp(qint64 value, qint64 divisor)
{
    // C++ division truncates towards zero, so only a positive value with a remainder needs one
    // added: 10 / 7 gives 1 and becomes 2. A negative quotient has already been rounded up. The
    // divisor must be positive.
    return value / divisor + ((value % divisor != 0 && value > 0) ? 1 : 0);
}

qint64 divideDown(qint64 value, qint64 divisor)
{
    // The mirror case: truncation already rounds a positive value down (90 / 7 gives 12), so only
    // a negative value with a remainder loses one more.
    return value / divisor - ((value % divisor != 0 && value < 0) ? 1 : 0);
}

bool isQuickCredit(const Json &product)
{
    const QString name = readText(product, "name").trimmed().toLower();
    const QString code = readText(product, "code").trimmed().toLower();
    // Lowercasing keeps accents, so both spellings have to be tested. The name must match as a
    // whole, while the code may carry other text around the word.
    return name == QStringLiteral("crédito rápido") || name == QStringLiteral("credito rapido")
        || code.contains(QStringLiteral("rapido")) || code.contains(QStringLiteral("rápido"));
}

} // namespace

QList<ClientEntry> clientEntries(const QList<QPair<QString, QString>> &options)
{
    QList<ClientEntry> entries;
    for (const auto &[id, label] : options) {
        if (isCreditUuid(id))
            entries.append({id, label});
    }
    return entries;
}

std::optional<int> entryIndex(const QList<ClientEntry> &entries, const QString &id)
{
    for (int index = 0; index < entries.size(); ++index) {
        // With duplicate identifiers the first entry wins.
        if (entries[index].key == id)
            return index;
    }
    return std::nullopt;
}

QString productId(const Json &product)
{
    return readText(product, "id");
}

QString productName(const Json &product)
{
    return readText(product, "name", QStringLiteral("Produto"));
}

std::optional<Json> defaultProduct(const std::vector<Json> &products)
{
    // The whole list is searched before falling back, so a quick-credit product is preferred
    // wherever it stands; among several, the first in list order is taken.
    for (const Json &product : products) {
        if (isQuickCredit(product))
            return product;
    }
    if (products.empty())
        return std::nullopt;
    return products.front();
}

std::optional<Json> selectedProduct(const std::vector<Json> &products, const QString &id)
{
    for (const Json &product : products) {
        // An identifier that has left the list matches nothing here and falls through to the
        // default product, so the result is empty only when there are no products.
        if (productId(product) == id)
            return product;
    }
    return defaultProduct(products);
}

int unitDays(const CreditProduct &product)
{
    const QString unit = product.termUnit();
    if (unit == QStringLiteral("weeks"))
        return 7;
    if (unit == QStringLiteral("days"))
        return 1;
    return 0;
}

TermRange termRange(const CreditProduct &product)
{
    const int days = unitDays(product);
    // Zero stands for months and must be caught before the divisions below, which would otherwise
    // divide by zero.
    if (days == 0)
        return {product.minMonths(), product.maxMonths()};
    // Rounding inwards keeps each allowed count within the day bounds. Bounds that enclose no
    // whole unit cross over: 8 to 13 days in weeks gives 2 to 1, and termProblem then refuses
    // every count.
    return {divideUp(product.minTermDays(), days), divideDown(product.maxTermDays(), days)};
}

QString termLabel(const CreditProduct &product)
{
    return QStringLiteral("Prazo (") + product.termUnitLabel() + QLatin1Char(')');
}

QString termHint(const CreditProduct &product)
{
    const TermRange range = termRange(product);
    return QString::number(range.minimum) + QChar(0x2013) + QString::number(range.maximum);
}

std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    // Blank text, decimals such as "6,5" and figures too large for 64 bits all fail here. A
    // negative number parses, so bounds are left to the caller.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString appliedRate(const CreditProduct &product, const QString &termText)
{
    const std::vector<RateTier> tiers = product.rateTiers();
    if (tiers.empty())
        return QStringLiteral("Taxa do produto: ") + product.rate();
    const std::optional<qint64> term = wholeNumber(termText);
    // The term is not held to the product's range here, so the line can follow the text while it
    // is still being typed.
    const std::optional<RateTier> tier = term ? rateTierFor(tiers, *term) : std::nullopt;
    if (!tier)
        return QStringLiteral("Taxas por prazo: ") + product.rate();
    // The tier's rate is charged once on the capital for the whole term.
    return QStringLiteral("Taxa aplicada: ") + tier->rateLabel() + QStringLiteral(" no período (escalão até ")
        + QString::number(tier->upTo) + QLatin1Char(' ') + product.termUnitLabel() + QLatin1Char(')');
}

std::optional<QString> clientProblem(const QString &clientId, const QList<ClientEntry> &entries)
{
    // Looks the client up in the entries rather than testing the text, so a client that is not
    // among them is refused even if its identifier is well formed.
    if (!entryIndex(entries, clientId))
        return QStringLiteral("Seleccione um cliente válido.");
    return std::nullopt;
}

std::optional<QString> productProblem(const QString &productId)
{
    if (productId.isEmpty())
        return QStringLiteral("Seleccione o produto de crédito.");
    return std::nullopt;
}

std::optional<QString> amountProblem(const QString &text)
{
    if (!moneyValue(text))
        return QStringLiteral("Montante inválido.");
    return std::nullopt;
}

std::optional<QString> termProblem(const QString &text, const CreditProduct &product)
{
    const std::optional<qint64> term = wholeNumber(text);
    if (!term)
        return QStringLiteral("Prazo inválido.");
    const TermRange range = termRange(product);
    // Both ends are accepted: with a range of 2 to 12, the counts 2 and 12 pass while 1 and 13 are
    // refused.
    if (*term < range.minimum || *term > range.maximum)
        return QStringLiteral("Use um prazo entre ") + QString::number(range.minimum) + QStringLiteral(" e ")
            + QString::number(range.maximum) + QLatin1Char(' ') + product.termUnitLabel() + QLatin1Char('.');
    return std::nullopt;
}

RequestTerm requestTerm(qint64 count, const CreditProduct &product)
{
    const int days = unitDays(product);
    if (days == 0)
        return {count, std::nullopt};
    // Six weeks become one month and 42 term days. A count that passed termProblem multiplies back
    // to a figure within the product's day bounds.
    return {1, count * days};
}

QString correctionReason(qint64 amountCents, qint64 count, const QString &unitWord, const QString &notes)
{
    // The amount is in cents, so 1250000 reads as 12.500,00 MT.
    QStringList lines{QStringLiteral("Montante solicitado: ") + Money(amountCents).toString(),
                      QStringLiteral("Prazo: ") + QString::number(count) + QLatin1Char(' ') + unitWord};
    const QString trimmedNotes = notes.trimmed();
    if (!trimmedNotes.isEmpty())
        lines << trimmedNotes;
    return lines.join(QLatin1Char('\n'));
}

std::optional<RiskTone> riskTone(const Json &risk)
{
    if (!risk.is_object())
        return std::nullopt;
    const QString riskClass = readText(risk, "riskClass");
    if (riskClass == QStringLiteral("bad") || riskClass == QStringLiteral("blocked"))
        return RiskTone::Error;
    if (riskClass == QStringLiteral("watch"))
        return RiskTone::Warning;
    return std::nullopt;
}

QString riskBannerText(const Json &risk)
{
    QString text = readText(risk, "label");
    // The score is left out when absent, so the label is followed directly by the colon.
    if (const std::optional<QString> score = readPresentText(risk, "score"))
        text += QStringLiteral(" (") + *score + QStringLiteral("/100)");
    text += QStringLiteral(": ") + readTexts(fieldOf(risk, "reasons")).join(QStringLiteral(" · ")) + QLatin1Char('.');
    if (readText(risk, "riskClass") == QStringLiteral("blocked"))
        text += QStringLiteral(" Novo crédito só com decisão excepcional do gestor na Central de risco.");
    return text;
}

} // namespace financing_request
