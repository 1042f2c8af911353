#pragma once

#include "app/brand/value_notifier.h"
#include "core/domain/json.h"

#include <QString>

// The language of the status labels: English when it begins with "en",
// Portuguese otherwise. Starts as "pt"; the application of the institution
// settings copies each new locale code into it, so the status labels follow
// a change of language at once.
ValueNotifier<QString> &statusLanguageCode();

// The label of a status code as the backend sends it ("written_off",
// " PAID "): "—" for a missing value, the text as received for a status this
// system does not know.
QString statusLabel(const Json &value);
QString statusLabel(const QString &value);
