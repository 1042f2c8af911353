/*
 * Turns typed guarantees into the two texts an analysis sends. Each draft becomes an item with
 * trimmed texts and a value in cents, and the items are then written either as summary lines or as
 * one JSON array. The message functions check the raw texts apart from this conversion, so a draft
 * that fails them still converts.
 */
#include "features/credit/presentation/stage_parts/guarantee_item.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"

Json GuaranteeItem::toJson() const
{
    Json object = Json::object();
    object["type"] = type.toStdString();
    object["description"] = description.toStdString();
    object["valueCents"] = valueCents;
    if (!owner.isEmpty())
        object["owner"] = owner.toStdString();
    if (!registration.isEmpty())
        object["registration"] = registration.toStdString();
    return object;
}

QString GuaranteeItem::summary() const
{
    // Joining a list of parts means that a missing registration or owner leaves no stray separator
    // behind.
    QStringList parts{type + QStringLiteral(": ") + description};
    if (!registration.isEmpty())
        parts << registration;
    if (!owner.isEmpty())
        parts << QStringLiteral("de ") + owner;
    return parts.join(QStringLiteral(" · "));
}

GuaranteeItem GuaranteeDraft::item() const
{
    GuaranteeItem result;
    result.type = type;
    result.description = description.trimmed();
    result.registration = registration.trimmed();
    result.owner = owner.trimmed();
    const std::optional<double> meticais = moneyValue(value);
    // "1.234,56" reads as 1234.56 meticais and gives 123456 cents. An unreadable text and an
    // amount that roundedCents() gives no result for both end as 0.
    result.valueCents = meticais ? roundedCents(*meticais).value_or(0) : 0;
    return result;
}

namespace guarantee_rules {

const QStringList &types()
{
    // The first entry equals the type a new GuaranteeDraft starts with, so a fresh drop-down and
    // its draft agree.
    static const QStringList list{
        QStringLiteral("Imóvel"),
        QStringLiteral("Viatura"),
        QStringLiteral("Conta bancária / depósito"),
        QStringLiteral("Equipamento ou maquinaria"),
        QStringLiteral("Salário domiciliado"),
        QStringLiteral("Aval pessoal (fiador)"),
        QStringLiteral("Mercadoria / stock"),
        QStringLiteral("Outro"),
    };
    return list;
}

std::optional<QString> descriptionMessage(const QString &text)
{
    if (text.trimmed().size() < 2)
        return QStringLiteral("Descreva a garantia.");
    return std::nullopt;
}

std::optional<QString> valueMessage(const QString &text)
{
    const std::optional<double> meticais = moneyValue(text);
    // Written as a negated comparison so that a NaN, which is not greater than 0, is refused as
    // well.
    if (!meticais || !(*meticais > 0))
        return QStringLiteral("Indique o valor.");
    return std::nullopt;
}

QString guaranteesText(const std::vector<GuaranteeItem> &items)
{
    QStringList lines;
    for (const GuaranteeItem &item : items)
        lines << item.summary();
    return lines.join(u'\n');
}

QString guaranteeItemsText(const std::vector<GuaranteeItem> &items)
{
    Json list = Json::array();
    for (const GuaranteeItem &item : items)
        list.push_back(item.toJson());
    return fromJsonText(list.dump());
}

std::vector<GuaranteeItem> itemsOf(const std::vector<GuaranteeDraft> &drafts)
{
    std::vector<GuaranteeItem> items;
    items.reserve(drafts.size());
    for (const GuaranteeDraft &draft : drafts)
        items.push_back(draft.item());
    return items;
}

} // namespace guarantee_rules
