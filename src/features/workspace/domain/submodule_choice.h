#pragma once

#include <QString>
#include <optional>

// What choosing a side-bar sub-item label does: the route to open and, for
// the client sub-items, the client category to store first.
struct SubmoduleChoice
{
    QString route;
    std::optional<QString> clientCategory;

    friend bool operator==(const SubmoduleChoice &, const SubmoduleChoice &) = default;
};

// The finance labels first, then the report labels, then the client
// categories; none for any other label.
std::optional<SubmoduleChoice> submoduleChoice(const QString &label);

// The client route of a category label: "Empresas" the businesses,
// "Fiadores" the guarantors, "Co-assinantes" the co-signers, anything else
// the individual clients.
QString clientRouteForCategory(const QString &label);
