#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>
#include <utility>

// A manual expense stores one description: its category, " — " and a free
// detail ("Renda — Março"). These functions write and read that text.

// The categories a manual expense is filed under, "Outras despesas" last.
const QStringList &expenseCategories();

// The category and, when the trimmed detail is not empty, " — " and the detail.
QString expenseDescription(const QString &category, const QString &detail);

// (category, detail) of a stored description. A description whose leading
// part is no known category is filed whole under "Outras despesas".
std::pair<QString, QString> expenseParts(const Json &value);
