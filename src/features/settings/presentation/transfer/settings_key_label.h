#pragma once

#include <QString>

// The label the settings screen gives a key: its schema field's label, else
// the key itself.
QString settingKeyLabel(const QString &key);
