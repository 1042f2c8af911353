#pragma once

#include "app/brand/value_notifier.h"

#include <QString>

// The language of the ledger, account, expense and audit labels: English when
// it begins with "en", Portuguese otherwise. Starts as "pt_MZ"; the root view
// copies the brand locale code into it each time it rebuilds.
ValueNotifier<QString> &labelLanguageCode();

// A Portuguese label in the current label language: its English text when the
// language is English and the label is one of this module's, else the label
// unchanged. The finance screens also pass expense categories through it.
QString t(const QString &label);
