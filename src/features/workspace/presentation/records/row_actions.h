#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>

// One entry of a record row's menu: the action it runs and its label.
struct RowAction
{
    QString value;
    QString label;

    friend bool operator==(const RowAction &, const RowAction &) = default;
};

// The entries of a row's menu on `route` for the signed-in `role` (the
// normalised role code): "Detalhes" always, then the writes that role may
// make on that kind of record in its current state.
QList<RowAction> rowActions(const QString &route, const QString &role, const Json &row);
