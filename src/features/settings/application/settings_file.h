#pragma once

#include "core/domain/json.h"

#include <QString>

// The settings file through which an institution's settings travel between
// installations: {"version": 1, "mode": "configuration", "settings": {…}}.
// Every settings map that comes in, from a file or from a draft about to be
// saved, passes the same checks.

// The text of the file for `saved`, indented by two spaces.
QString exportSettingsText(const Json &saved);

// The settings map that a file's text holds, over the defaults. Raises a
// FormatError with the Portuguese reason when the text is refused: too long,
// not JSON, nested too deeply, or refused by validateImport.
Json importSettingsText(const QString &text);

// The checks of a decoded file, in order; the first that fails raises its
// FormatError. Returns a deep copy of the defaults overlaid with the file's
// settings.
Json validateImport(const Json &decoded);

// The longest file text accepted, in characters.
inline constexpr qsizetype kSettingsFileMaximumLength = 16000000;
