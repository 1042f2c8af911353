#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>
#include <vector>

// Record identifiers in loosely shaped server objects, and the rows of list
// answers.

// Whether the whole text is a UUID (8-4-4-4-12 hexadecimal digits of either
// case, any version). Nothing is trimmed: a surrounding blank fails.
bool isCreditUuid(const QString &text);

// "accountId", "account_id", "uuid", "value", "id".
QStringList defaultCreditIdentifierKeys();

// The first UUID under `keys`, in key order, looking into a value that is an
// object with the same keys; failing that, the first one found the same way
// in the object's nested objects, in the object's order. Candidates are
// trimmed (letters kept as they are). Empty when there is none.
QString creditRecordIdentifier(const Json &object, const QStringList &keys = defaultCreditIdentifierKeys());

// The client's identifier: under "client_id", "clientId", "uuid", "id".
QString creditClientIdentifier(const Json &object);

// The objects of a list answer, or of an object's "data" list; nothing else.
std::vector<Json> responseRows(const Json &answer);
