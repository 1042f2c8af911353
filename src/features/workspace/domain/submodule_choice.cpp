/*
 * Resolves a side-bar label to a route by searching the finance labels, the report labels and then
 * the client categories; the first match wins.
 */
#include "features/workspace/domain/submodule_choice.h"

#include "features/workspace/domain/route_keys.h"

std::optional<SubmoduleChoice> submoduleChoice(const QString &label)
{
    // Finance before reports: "Estornos", "Créditos" and "Clientes" name the
    // finance or report screens, never the sections of the same name.
    for (const auto &[route, text] : financeRouteLabels()) {
        if (text == label)
            return SubmoduleChoice{route, std::nullopt};
    }
    for (const auto &[route, text] : reportRouteLabels()) {
        if (text == label)
            return SubmoduleChoice{route, std::nullopt};
    }
    // The label is checked first because clientRouteForCategory() accepts any text: without this
    // test an unknown label would open "clients" instead of giving no choice. "Empresas" gives
    // "businesses" with "Empresas" as the category.
    if (label == u"Indivíduos" || label == u"Empresas" || label == u"Fiadores" || label == u"Co-assinantes")
        return SubmoduleChoice{clientRouteForCategory(label), label};
    return std::nullopt;
}

QString clientRouteForCategory(const QString &label)
{
    if (label == u"Empresas")
        return QStringLiteral("businesses");
    if (label == u"Fiadores")
        return QStringLiteral("client-guarantors");
    if (label == u"Co-assinantes")
        return QStringLiteral("co-signers");
    // Takes "Indivíduos" as well as any unknown or empty label.
    return QStringLiteral("clients");
}
