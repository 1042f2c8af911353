#pragma once

#include "core/domain/json.h"

#include <QString>
#include <optional>

// How a record's value shows in lists and detail dialogs: money, phone
// numbers, rates, yes/no, stages, roles, payment channels, statuses and
// dates each in their own form; "—" for what is missing or an id.
QString display(const QString &key, const Json &value);

// "cash" -> "Caixa", "mpesa" -> "M-Pesa", ...; nothing for an unknown channel.
std::optional<QString> paymentMethodLabel(const QString &method);
