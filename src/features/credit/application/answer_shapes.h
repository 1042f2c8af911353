#pragma once

#include "core/domain/json.h"

#include <vector>

// Checks of what a server answer must look like before anything is taken
// from it. A wrong shape fails with FormatError("Resposta inesperada do
// servidor."), so the caller keeps what it had.

// The items of a list answer, each of which must be an object.
std::vector<Json> requireObjectList(const Json &answer);

// The items of a list answer (each must be an object); an answer that is no
// list gives no items.
std::vector<Json> objectsIfList(const Json &answer);

// An answer that must be a list.
Json requireList(Json answer);

// An answer that must be an object.
const Json &requireObject(const Json &answer);
