#pragma once

#include <QString>

// The human label of a settings key: the label of its schema field, else the
// name of the structured list or map, else the key itself.
QString settingKeyLabel(const QString &key);
