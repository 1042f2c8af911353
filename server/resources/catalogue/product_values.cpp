/*
 * Moves a product between three forms: a stored row, a write body and the list of column values to
 * save. An edit starts from the row's values and a creation from the struct's defaults; the body
 * is then laid over them field by field, and the merged result is checked as a whole. The values
 * come back even when something was refused, so the caller must consult the BodyReader before
 * saving them. The column list serves both for building the SQL and for comparing two states of a
 * product.
 */
#include "server/resources/catalogue/product_values.h"

#include "server/api/body_reader.h"
#include "server/resources/catalogue/overlay_reader.h"
#include "server/storage/sql_row.h"

#include <QStringList>

namespace server {

namespace {

constexpr qint64 kMaxTermDays = 36'500;       // a hundred years
// 1200 / 12 is 100 years, the same span as 36500 / 365 days, which lets months and days share one
// "too long" message.
constexpr qint64 kMaxTermMonths = 1'200;
constexpr qint64 kMaxLateDailyBps = 10'000;   // 100 % a day
constexpr int kMaxTiers = 60;
constexpr std::size_t kMaxListItems = 100;
// The three text limits are also written out in the messages of readProductBody, so change both
// together.
constexpr int kMaxNameLength = 160;
constexpr int kMaxCodeLength = 64;
constexpr int kMaxDescriptionLength = 2000;

const QString kTiersMessage = u"Indique o prazo e a taxa de cada escalão de juros."_qs;

// Parses without exceptions: broken or empty text gives a discarded value, and valid JSON of
// another kind, such as {} where a list is expected, is turned down too. Both end in the fallback,
// so callers can rely on the kind they asked for.
Json parsedOr(const QString &text, Json fallback)
{
    Json parsed = Json::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded() || parsed.type() != fallback.type())
        return fallback;
    return parsed;
}

// Checks the tiers into a separate list and assigns it only at the end, so any refusal leaves the
// earlier tiers whole. An empty list passes and clears them.
void readRateTiers(OverlayReader &read, ProductValues &values)
{
    if (!read.has("rateTiers"))
        return;
    if (read.isNull("rateTiers")) {
        values.rateTiers = Json::array();
        return;
    }
    const Json &value = read.at("rateTiers");
    if (!value.is_array() || value.size() > std::size_t(kMaxTiers)) {
        read.body().refuse(kTiersMessage);
        return;
    }
    Json tiers = Json::array();
    // Tiers start at 1 day or more, so the first one always counts as rising from 0.
    qint64 previousUpTo = 0;
    bool rising = true;
    for (const Json &item : value) {
        const std::optional<qint64> upTo = item.is_object() && item.contains("upTo")
            ? integerOf(item.at("upTo")) : std::nullopt;
        const std::optional<qint64> rateBps = item.is_object() && item.contains("rateBps")
            ? integerOf(item.at("rateBps")) : std::nullopt;
        // The limits are inclusive, and a rate of 0 is allowed. One bad tier ends the reading, so
        // the message appears once however many tiers are wrong.
        if (!upTo || !rateBps || *upTo < 1 || *upTo > kMaxTermDays || *rateBps < 0 || *rateBps > kMaxRateBps) {
            read.body().refuse(kTiersMessage);
            return;
        }
        // Equal terms fail as well: 30, 90 is rising, while 30, 30 is not. The fault is only noted
        // here, so that a malformed tier further on is reported instead of the order.
        if (*upTo <= previousUpTo)
            rising = false;
        previousUpTo = *upTo;
        // Rebuilding each tier from the two checked numbers drops any other key the client sent.
        Json tier = Json::object();
        tier["upTo"] = *upTo;
        tier["rateBps"] = *rateBps;
        tiers.push_back(std::move(tier));
    }
    if (!rising) {
        read.body().refuse(u"Os escalões de juros devem ter prazos crescentes."_qs);
        return;
    }
    values.rateTiers = std::move(tiers);
}

// Absent or null: no cap (the form leaves the key out when there is none).
void readLateInterestCap(OverlayReader &read, ProductValues &values)
{
    // Clearing comes before the checks, so a refused number leaves no cap either. A cap of 0 is
    // kept as a real value, distinct from having none.
    values.lateInterestCapBps.reset();
    if (!read.has("lateInterestCapBps") || read.isNull("lateInterestCapBps"))
        return;
    const std::optional<qint64> number = integerOf(read.at("lateInterestCapBps"));
    if (!number)
        read.body().refuse(OverlayReader::wholeNumberMessage(u"Tecto da mora"_qs));
    else if (*number < 0)
        read.body().refuse(u"Os valores de mora não podem ser negativos."_qs);
    else if (*number > kMaxRateBps)
        read.body().refuse(u"Os valores de mora são demasiado altos."_qs);
    else
        values.lateInterestCapBps = *number;
}

// "status" wins over "active"; "active" alone switches between active and
// inactive (a draft switched off stays a draft).
void readStatus(OverlayReader &read, ProductValues &values, const QString &storedStatus)
{
    const QString refusal = u"O estado do produto deve ser activo, inactivo ou rascunho."_qs;
    // "active" is read even when "status" will decide, so a malformed "active" is still refused.
    std::optional<bool> active;
    if (read.has("active") && !read.isNull("active"))
        active = read.body().flag("active", u"Indique se o produto está activo."_qs);
    if (read.has("status") && !read.isNull("status")) {
        read.choice("status", values.status, u"active"_qs, {u"active"_qs, u"inactive"_qs, u"draft"_qs}, refusal);
        return;
    }
    // Only a null "status" gets this far, and it is refused rather than put back to a default.
    if (read.has("status")) {
        read.body().refuse(refusal);
        return;
    }
    // With "active" false, a stored "draft" stays "draft" and a stored "active" becomes
    // "inactive"; with true, all of them become "active". A new product starts from the default
    // "active", so sending only false creates it as "inactive".
    if (active)
        values.status = *active ? u"active"_qs : (storedStatus == u"draft" ? storedStatus : u"inactive"_qs);
}

// Works on the merged values, so an edit that sends one end of a range is measured against the
// stored other end: with a stored maximum of 50000 cents, sending only a minimum of 60000 is
// refused. Equal ends pass. A maximum of 0 is not read as "no limit", so a new product with a
// minimum above 0 needs a maximum too.
void checkAcrossFields(BodyReader &reader, const ProductValues &values)
{
    if (values.minAmountCents > values.maxAmountCents)
        reader.refuse(u"O montante mínimo não pode superar o máximo."_qs);
    // Months and days are both compared, whatever the term unit is, under a single message.
    if (values.minMonths > values.maxMonths || values.minTermDays > values.maxTermDays)
        reader.refuse(u"O prazo mínimo não pode superar o máximo."_qs);
    // Either the daily rate or the fixed fine is enough; only both at zero are refused.
    if (values.lateInterestEnabled && values.lateInterestDailyBps == 0 && values.latePenaltyCents == 0)
        reader.refuse(u"Com mora activa, indique a taxa diária ou a multa fixa."_qs);
}

} // namespace

// Reads by column name, so the row must come from a query that selects all of these columns, as
// the one in productsSpec() does.
ProductValues productValuesOf(const SqlRow &row)
{
    ProductValues values;
    values.name = row.text(u"name"_qs);
    values.code = row.text(u"code"_qs);
    values.description = row.text(u"description"_qs);
    values.currency = row.text(u"currency"_qs);
    values.productType = row.text(u"product_type"_qs);
    values.status = row.text(u"status"_qs);
    values.annualRateBps = row.whole(u"annual_rate_bps"_qs);
    values.ratePeriod = row.text(u"rate_period"_qs);
    values.interestMethod = row.text(u"interest_method"_qs);
    values.paymentFrequency = row.text(u"payment_frequency"_qs);
    values.minAmountCents = row.whole(u"min_amount_cents"_qs);
    values.maxAmountCents = row.whole(u"max_amount_cents"_qs);
    values.minMonths = row.whole(u"min_months"_qs);
    values.maxMonths = row.whole(u"max_months"_qs);
    values.termUnit = row.text(u"term_unit"_qs);
    values.minTermDays = row.whole(u"min_term_days"_qs);
    values.maxTermDays = row.whole(u"max_term_days"_qs);
    values.rateTiers = parsedOr(row.text(u"rate_tiers"_qs), Json::array());
    values.fees = parsedOr(row.text(u"fees"_qs), Json::array());
    values.penalties = parsedOr(row.text(u"penalties"_qs), Json::array());
    values.gracePeriodDays = row.whole(u"grace_period_days"_qs);
    values.eligibilityRules = parsedOr(row.text(u"eligibility_rules"_qs), Json::object());
    values.lateInterestEnabled = row.flag(u"late_interest_enabled"_qs);
    values.lateInterestDailyBps = row.whole(u"late_interest_daily_bps"_qs);
    values.lateToleranceDays = row.whole(u"late_tolerance_days"_qs);
    values.latePenaltyCents = row.whole(u"late_penalty_cents"_qs);
    // Read as an optional so that a product without a cap does not turn into one with a cap of 0.
    values.lateInterestCapBps = row.optionalWhole(u"late_interest_cap_bps"_qs);
    return values;
}

// Each field is read in turn without stopping at a refusal, so one answer can list all the
// problems of a form. The order matters only at the ends: the stored status is taken before
// anything is overlaid, and the checks across fields come last.
ProductValues readProductBody(BodyReader &reader, ProductValues base)
{
    ProductValues values = std::move(base);
    // A fresh instance supplies what null puts back for the choices, which keeps the struct's
    // initialisers as the one place where those defaults are set.
    const ProductValues defaults;
    const QString storedStatus = values.status;
    OverlayReader read(reader);

    read.requiredText("name", values.name, kMaxNameLength, u"Indique o nome do produto."_qs,
                      u"O nome do produto não pode ter mais de 160 caracteres."_qs);
    read.requiredText("code", values.code, kMaxCodeLength, u"Indique o código do produto."_qs,
                      u"O código do produto não pode ter mais de 64 caracteres."_qs);
    read.optionalText("description", values.description, kMaxDescriptionLength,
                      u"A descrição do produto deve ser um texto de até 2000 caracteres."_qs);

    // One text serves both ends of the range: 100000 basis points are 1000 %.
    const QString rateRange = u"A taxa de juro deve estar entre 0% e 1000%."_qs;
    read.whole("annualRateBps", values.annualRateBps, u"Taxa de juro"_qs, 0, kMaxRateBps, rateRange, rateRange);
    readRateTiers(read, values);

    const QString negativeAmount = u"Os montantes não podem ser negativos."_qs;
    // The figure in the text is kMaxProductAmountCents in whole units: 1000000000000 / 100 =
    // 10000000000.
    const QString hugeAmount = u"Os montantes não podem passar de 10.000.000.000,00 MT."_qs;
    read.whole("minAmountCents", values.minAmountCents, u"Montante mínimo"_qs, 0, kMaxProductAmountCents,
               negativeAmount, hugeAmount);
    read.whole("maxAmountCents", values.maxAmountCents, u"Montante máximo"_qs, 0, kMaxProductAmountCents,
               negativeAmount, hugeAmount);

    const QString negativeTerm = u"Os prazos não podem ser negativos."_qs;
    const QString longTerm = u"Os prazos não podem passar de 100 anos."_qs;
    read.whole("minMonths", values.minMonths, u"Prazo mínimo (meses)"_qs, 0, kMaxTermMonths, negativeTerm, longTerm);
    read.whole("maxMonths", values.maxMonths, u"Prazo máximo (meses)"_qs, 0, kMaxTermMonths, negativeTerm, longTerm);
    read.choice("termUnit", values.termUnit, defaults.termUnit, {u"days"_qs, u"weeks"_qs, u"months"_qs},
                u"A unidade do prazo deve ser dias, semanas ou meses."_qs);
    read.whole("minTermDays", values.minTermDays, u"Prazo mínimo (dias)"_qs, 0, kMaxTermDays, negativeTerm, longTerm);
    read.whole("maxTermDays", values.maxTermDays, u"Prazo máximo (dias)"_qs, 0, kMaxTermDays, negativeTerm, longTerm);

    read.choice("currency", values.currency, defaults.currency, {u"MZN"_qs, u"USD"_qs, u"EUR"_qs, u"ZAR"_qs},
                u"A moeda do produto deve ser MZN, USD, EUR ou ZAR."_qs);
    // The categories are not a fixed list, so choice() cannot serve here. Only the shape is
    // checked; whether the category exists needs the database and is left to the caller. The limit
    // of 160 counts UTF-8 bytes, so an accented letter takes two.
    if (read.has("productType") && !read.isNull("productType")) {
        const Json &type = reader.body().at("productType");
        if (!type.is_string() || type.get<std::string>().empty() || type.get<std::string>().size() > 160)
            reader.refuse(unknownProductTypeMessage());
        else
            values.productType = QString::fromStdString(type.get<std::string>());
    } else if (read.has("productType")) {
        values.productType = defaults.productType;
    }
    read.choice("ratePeriod", values.ratePeriod, defaults.ratePeriod, {u"monthly"_qs, u"annual"_qs},
                u"O período da taxa deve ser mensal ou anual."_qs);
    read.choice("interestMethod", values.interestMethod, defaults.interestMethod,
                {u"flat"_qs, u"declining_balance"_qs},
                u"O método de juros deve ser taxa fixa ou saldo decrescente."_qs);
    read.choice("paymentFrequency", values.paymentFrequency, defaults.paymentFrequency,
                {u"weekly"_qs, u"biweekly"_qs, u"monthly"_qs, u"quarterly"_qs},
                u"A periodicidade de pagamento deve ser semanal, quinzenal, mensal ou trimestral."_qs);
    readStatus(read, values, storedStatus);

    // The entries of these three fields are stored without a look at their contents, unlike the
    // rate tiers.
    read.container("fees", values.fees, Json::value_t::array, kMaxListItems, u"As comissões devem ser uma lista."_qs);
    read.container("penalties", values.penalties, Json::value_t::array, kMaxListItems, u"As penalizações devem ser uma lista."_qs);
    read.container("eligibilityRules", values.eligibilityRules, Json::value_t::object, kMaxListItems,
                   u"As regras de elegibilidade devem ser um objecto."_qs);
    read.whole("gracePeriodDays", values.gracePeriodDays, u"Carência (dias)"_qs, 0, kMaxTermDays,
               u"A carência não pode ser negativa."_qs, u"A carência não pode passar de 100 anos."_qs);

    const QString negativeLate = u"Os valores de mora não podem ser negativos."_qs;
    const QString highLate = u"Os valores de mora são demasiado altos."_qs;
    read.flag("lateInterestEnabled", values.lateInterestEnabled, u"Indique se o produto cobra mora."_qs);
    read.whole("lateInterestDailyBps", values.lateInterestDailyBps, u"Juros de mora ao dia"_qs, 0, kMaxLateDailyBps,
               negativeLate, highLate);
    read.whole("lateToleranceDays", values.lateToleranceDays, u"Tolerância (dias)"_qs, 0, kMaxTermDays,
               negativeLate, highLate);
    read.whole("latePenaltyCents", values.latePenaltyCents, u"Multa fixa"_qs, 0, kMaxProductAmountCents,
               negativeLate, highLate);
    readLateInterestCap(read, values);

    // A refused field still holds its base value, so comparing it with the others could add a
    // message about a number the user never sent.
    if (!reader.hasRefusals())
        checkAcrossFields(reader, values);
    return values;
}

// The order is the same on every call, whatever the values are, so two results can be compared
// index by index. updateProduct relies on this to find what changed.
std::vector<std::pair<QString, QVariant>> productColumns(const ProductValues &values)
{
    // Compact text on one line. Invalid UTF-8 is replaced instead of making dump() throw.
    const auto jsonText = [](const Json &value) {
        return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    };
    // A null QString binds as SQL NULL; these columns hold "" instead.
    const auto text = [](const QString &value) { return value.isNull() ? u""_qs : value; };
    // The names are joined into the SQL text, so they must stay constants of the code; the values
    // travel separately as bound parameters. A missing cap becomes an invalid QVariant, which
    // differs from 0.
    return {
        {u"code"_qs, text(values.code)},
        {u"name"_qs, text(values.name)},
        {u"description"_qs, text(values.description)},
        {u"currency"_qs, text(values.currency)},
        {u"product_type"_qs, text(values.productType)},
        {u"status"_qs, text(values.status)},
        {u"annual_rate_bps"_qs, values.annualRateBps},
        {u"rate_period"_qs, text(values.ratePeriod)},
        {u"interest_method"_qs, text(values.interestMethod)},
        {u"payment_frequency"_qs, text(values.paymentFrequency)},
        {u"min_amount_cents"_qs, values.minAmountCents},
        {u"max_amount_cents"_qs, values.maxAmountCents},
        {u"min_months"_qs, values.minMonths},
        {u"max_months"_qs, values.maxMonths},
        {u"term_unit"_qs, text(values.termUnit)},
        {u"min_term_days"_qs, values.minTermDays},
        {u"max_term_days"_qs, values.maxTermDays},
        {u"rate_tiers"_qs, jsonText(values.rateTiers)},
        {u"fees"_qs, jsonText(values.fees)},
        {u"penalties"_qs, jsonText(values.penalties)},
        {u"grace_period_days"_qs, values.gracePeriodDays},
        {u"eligibility_rules"_qs, jsonText(values.eligibilityRules)},
        {u"late_interest_enabled"_qs, values.lateInterestEnabled},
        {u"late_interest_daily_bps"_qs, values.lateInterestDailyBps},
        {u"late_tolerance_days"_qs, values.lateToleranceDays},
        {u"late_penalty_cents"_qs, values.latePenaltyCents},
        {u"late_interest_cap_bps"_qs,
         values.lateInterestCapBps ? QVariant(*values.lateInterestCapBps) : QVariant()},
    };
}

// Used both when the look-up finds the code and when the UNIQUE constraint stops the write, so the
// user reads the same text either way.
QString duplicateProductCodeMessage()
{
    return u"Já existe um produto com este código."_qs;
}

// Shared by the shape check in readProductBody and the later look-up of the category.
QString unknownProductTypeMessage()
{
    return u"A categoria do produto não existe."_qs;
}

} // namespace server
