#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

// The tolerant readers through which all code reads server records. Each
// property is worked out from the raw value at each read, with a default for
// what is missing or malformed; nothing here throws.
//
// Missing means: absent, JSON null, a blank text or the text "null".

// The value under `key`, or null when `record` is no object or lacks the key.
const Json &fieldOf(const Json &record, std::string_view key);

bool isMissing(const Json &value);

// Text of a value: a text as it is, a number as its decimal text (12, 12.5,
// 12.0), a boolean as true/false; lists and objects as their compact JSON.
// Missing values give `fallback`.
QString readValueText(const Json &value, const QString &fallback = {});
QString readText(const Json &record, std::string_view key, const QString &fallback = {});

// The same, but tells a missing value apart.
std::optional<QString> readPresentText(const Json &value);
std::optional<QString> readPresentText(const Json &record, std::string_view key);

// A whole number: an integer, or text of an optionally signed run of digits
// (surrounding blanks ignored). 12.0, 12.5, "12.0", "abc" and anything beyond
// the 64-bit range are not whole numbers.
std::optional<qint64> readWhole(const Json &value);
std::optional<qint64> readWhole(const Json &record, std::string_view key);

// Any finite number, or text of one ("1e3", " -2.5 "). NaN and infinity are
// refused, so a corrupt record never reaches arithmetic as a non-number.
std::optional<double> readNumber(const Json &value);
std::optional<double> readNumber(const Json &record, std::string_view key);

// Cents from any number, rounded half away from zero; integers exactly.
// Values outside the 64-bit range are refused.
std::optional<qint64> readCents(const Json &value);
std::optional<qint64> readCents(const Json &record, std::string_view key);

// True only for the JSON true.
bool readTrue(const Json &value);
bool readTrue(const Json &record, std::string_view key);

// The objects of a list, in order; other elements are skipped. A value that is
// no list gives none.
std::vector<Json> readObjects(const Json &value);
std::vector<Json> readObjects(const Json &record, std::string_view key);

// The value when it is an object, else an empty object.
Json readObject(const Json &value);
Json readObject(const Json &record, std::string_view key);

// Texts of a list's elements that are not missing.
QStringList readTexts(const Json &value);

// Conversions between our text type and JSON text.
inline Json toJson(const QString &text) { return Json(text.toStdString()); }
inline QString fromJsonText(const std::string &text) { return QString::fromStdString(text); }
