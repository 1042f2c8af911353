#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The labels of the role codes, in the order the access form offers them.
const QList<QPair<QString, QString>> &roleLabels();

// The label of a role code ("manager" -> "Gestor"); an unknown code answers
// an empty text, so that callers fall back to the code itself.
QString roleLabel(const QString &code);
