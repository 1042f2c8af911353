#pragma once

#include "core/domain/json.h"

#include <QString>
#include <optional>

// The one sentence a user reads for what the server answered: `message` is the
// server's "message" (a text, a list of texts, or null) and `status` the HTTP
// status, 0 when there was no answer. English when the brand notifier
// `localeCode` begins with "en", Portuguese otherwise. The server's own words
// are kept where they already explain the refusal to the user.
QString userMessage(const Json &message, int status = 0);

namespace user_messages_detail {

// The name of the field whose identifier the server rejected as no UUID, as
// it appears in a validation message ("property accountId must be a UUID",
// "accountId: isUuid"), or nothing.
std::optional<QString> invalidUuidField(const QString &text);

// One text from any message value: the elements of a list flattened and
// joined by line feeds (empty ones dropped), null as empty text, anything else
// as its text with the first "Exception: " removed.
QString flatten(const Json &value);

} // namespace user_messages_detail
