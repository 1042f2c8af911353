#pragma once

#include "core/domain/json.h"

#include <vector>

// Answers that a screen cannot work with are failures, not empty screens: a
// list that should hold records and does not fails the load it belongs to.

// Copies of the answer's items. Throws FormatError when the answer is no
// list or an item is no JSON object.
std::vector<Json> requireObjectList(const Json &answer);

// Copies of the answer's items when it is a list (each must be an object,
// else FormatError); anything else gives no items.
std::vector<Json> objectsIfList(const Json &answer);

// The answer itself; throws FormatError when it is no list.
Json requireList(Json answer);

// A copy of the answer; throws FormatError when it is no JSON object.
Json requireObject(const Json &answer);
