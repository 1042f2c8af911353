#pragma once

#include <QString>

// The human label of a settings key: the schema field's label, else the label
// of a structured key, else the key itself.
QString recordListLabel(const QString &key);
