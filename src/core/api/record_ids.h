#pragma once

#include <QString>

// Record ids and idempotency keys are UUIDs. Every id is checked before it is
// put into the path of a write, so that a corrupt or foreign value can never
// address another route; the check fails locally, before anything is sent.

// Whether `text` is exactly a UUID: 8-4-4-4-12 hexadecimal digits of either
// case, nothing around it (no blanks either: a path takes the text as it is).
bool isRecordId(const QString &text);

// Throws ApiFailure(message, 0) unless `id` is a record id.
void requireRecordId(const QString &id, const QString &message);
