#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_product.h"
#include "features/credit/presentation/stage_form/selector_items.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

// The financing request editor's rules, free of widgets: which clients and
// products it offers, how a product counts and bounds its term, the rate
// line that prices the typed term from the product's tiers, the checks of
// each field and the bodies it writes. The server decides eligibility, risk
// and amount limits; these rules only keep a form from being sent malformed.
namespace financing_request {

// One client of the picker: the record's identifier as its key and the label
// that tells namesakes apart ("Ana Machava · CLI-0007").
using ClientEntry = SelectorItem;

// The controller's (identifier, label) client options whose identifier is a
// UUID, in order: a client whose identifier could address another path is
// never offered.
QList<ClientEntry> clientEntries(const QList<QPair<QString, QString>> &options);

// The index of the entry with identifier `id`, or nothing.
std::optional<int> entryIndex(const QList<ClientEntry> &entries, const QString &id);

// The text of a product's "id" ("" when it has none).
QString productId(const Json &product);
// A product's "name", or "Produto" when it has none.
QString productName(const Json &product);

// The quick-credit product (name "crédito rápido" or "credito rapido", or a
// code containing "rapido" or "rápido", case and surrounding blanks aside),
// else the first product; nothing without products.
std::optional<Json> defaultProduct(const std::vector<Json> &products);

// The product whose id text is `id`; else the default product.
std::optional<Json> selectedProduct(const std::vector<Json> &products, const QString &id);

// Days in one unit of the product's term: 7 for weeks, 1 for days, 0 for
// months (whose bounds are counted in months, never in days).
int unitDays(const CreditProduct &product);

// The allowed term, both ends included, in the product's own unit.
struct TermRange
{
    qint64 minimum = 0;
    qint64 maximum = 0;

    friend bool operator==(const TermRange &, const TermRange &) = default;
};

// Day and week products: the day bounds rounded inwards to whole units
// (10 to 90 days in weeks gives 2 to 12); month products: their month bounds.
TermRange termRange(const CreditProduct &product);

// "Prazo (meses)", "Prazo (semanas)", "Prazo (dias)".
QString termLabel(const CreditProduct &product);
// "1–12": the range as the term field's hint.
QString termHint(const CreditProduct &product);

// The trimmed text as a whole number, or nothing.
std::optional<qint64> wholeNumber(const QString &text);

// The rate line under the amount and term: the product's rate when it has no
// tiers; the tier that the typed term falls in ("Taxa aplicada: 15.00% no
// período (escalão até 3 meses)"); every tier while the term is not a whole
// number or lies beyond the last tier.
QString appliedRate(const CreditProduct &product, const QString &termText);

// The field checks, each nothing when the field is acceptable.
std::optional<QString> clientProblem(const QString &clientId, const QList<ClientEntry> &entries);
std::optional<QString> productProblem(const QString &productId);
// Only the form of the amount: its size is the server's to judge, so 0,00
// and an amount beyond the product's maximum both pass.
std::optional<QString> amountProblem(const QString &text);
std::optional<QString> termProblem(const QString &text, const CreditProduct &product);

// How a term count is sent: months as they are; days or weeks as one month
// plus the term in days.
struct RequestTerm
{
    qint64 months = 0;
    std::optional<qint64> termDays;

    friend bool operator==(const RequestTerm &, const RequestTerm &) = default;
};
RequestTerm requestTerm(qint64 count, const CreditProduct &product);

// The reason that carries a correction: "Montante solicitado: 12.500,00 MT",
// "Prazo: 6 meses" and the trimmed notes when there are any, one per line.
QString correctionReason(qint64 amountCents, qint64 count, const QString &unitWord, const QString &notes);

// How strongly the client's risk is shown: a banner for the classes "bad"
// and "blocked" (error colours) and "watch" (warning colours), none for any
// other class or an answer that is no object.
enum class RiskTone
{
    Error,
    Warning,
};
std::optional<RiskTone> riskTone(const Json &risk);

// "Risco elevado (35/100): Atrasos recentes · Sem rendimento." and, for a
// blocked client, the sentence about the exceptional decision.
QString riskBannerText(const Json &risk);

} // namespace financing_request
