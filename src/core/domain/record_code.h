#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>

// Record identifiers are UUIDs and are never shown as if they were codes;
// what people read is a record's own code.

// Whether `text`, trimmed, is a UUID in the 8-4-4-4-12 hexadecimal form (any
// version or variant, either case).
bool isUuid(const QString &text);
// The same for a record value's text (null counts as the empty text).
bool isUuid(const Json &value);

// "code", "contract_number", "number", "reference".
QStringList defaultRecordCodeKeys();

// The first value under `keys` of `record` that, trimmed, is neither empty,
// the word "null" nor a UUID; numbers give their text. `fallback` when none
// is, or when `record` is no object.
QString recordCode(const Json &record, const QStringList &keys = defaultRecordCodeKeys(),
                   const QString &fallback = QStringLiteral("—"));
