/*
 * Joins an expense category and its detail into one text and splits it again, with a single shared
 * separator so that both directions agree.
 */
#include "core/localization/expense_description.h"

#include "core/localization/text_form.h"

namespace {

// The em dash between blanks that separates category and detail.
const QString &separator()
{
    static const QString text = QStringLiteral(" — ");
    return text;
}

} // namespace

const QStringList &expenseCategories()
{
    static const QStringList categories{
        QStringLiteral("Energia"),
        QStringLiteral("Água"),
        QStringLiteral("Salários"),
        QStringLiteral("Renda"),
        QStringLiteral("Comunicações e internet"),
        QStringLiteral("Transporte e combustível"),
        QStringLiteral("Material de escritório"),
        QStringLiteral("Manutenção"),
        QStringLiteral("Impostos e taxas"),
        QStringLiteral("Outras despesas"),
    };
    return categories;
}

QString expenseDescription(const QString &category, const QString &detail)
{
    const QString trimmedDetail = detail.trimmed();
    return trimmedDetail.isEmpty() ? category : category + separator() + trimmedDetail;
}

std::pair<QString, QString> expenseParts(const Json &value)
{
    const QString text = textForm(value).trimmed();
    // The first separator decides, so a detail may contain more: "Renda — Março — Loja" gives
    // "Renda" and "Março — Loja".
    const qsizetype at = text.indexOf(separator());
    const QString category = at < 0 ? text : text.left(at);
    // The match is exact and on the Portuguese name: "renda — Março" is returned whole as the
    // detail, so nothing typed is lost.
    if (!expenseCategories().contains(category))
        return {QStringLiteral("Outras despesas"), text};
    return {category, at < 0 ? QString() : text.mid(at + separator().size())};
}
