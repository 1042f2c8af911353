#pragma once

#include "core/domain/json.h"

#include <QString>

// The settings export for spreadsheets: "Campo,Valor", then one line per
// entry of `settings` that is neither a list nor a map (images and
// structured lists do not fit a cell), labelled as the screen labels it.
// Every cell is quoted with its inner quotes doubled; lines end in CR LF,
// except the last.
QString settingsCsvText(const Json &settings);

// A value as one cell shows it: texts unchanged, numbers in decimal form,
// booleans as true or false.
QString settingsCsvValue(const Json &value);
