#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <vector>

// The look-up data of the credit stage forms, worked out of the server's
// lists: the client picker, the authoriser choice, the account pickers and
// the product picker.
namespace stage_lookups {

// The trimmed names of the clients that have an identifier; empty names and
// clients without one are left out, namesakes are kept.
QStringList clientNames(const std::vector<Json> &clients);

// Trimmed name → client identifier for clients with both; a later namesake
// replaces an earlier one.
QMap<QString, QString> clientIdsByName(const std::vector<Json> &clients);

// (identifier, label) per client with an identifier and a name, in order: the
// trimmed name, then " · " and the client's code when it has one, so that
// namesakes stay apart in a picker that submits the identifier.
QList<QPair<QString, QString>> clientOptions(const std::vector<Json> &clients);

// Per user the trimmed name, then " · " and the trimmed role when there is
// one; empty results are left out.
QStringList authorizers(const std::vector<Json> &users);

// (identifier, label) per payment account of a list answer (bare or under
// "data"), in its order: the label is the trimmed name, then " · " and the
// trimmed currency when there is one. Accounts without an identifier are left
// out; a repeated identifier keeps its place and takes the later label.
QList<QPair<QString, QString>> accountLabels(const Json &answer);

// The products whose "active" is not the JSON false, in order.
std::vector<Json> activeProducts(const std::vector<Json> &products);

} // namespace stage_lookups
