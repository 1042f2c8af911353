#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <optional>

// How the document frame reads the institution's settings map. Each reading
// has a fixed fallback, so an odd value prints something sensible instead of
// failing a document.
namespace doc {

// A value as printed: its text form trimmed, and "--" when that is empty,
// "null" in any case, an em dash or the replacement character.
QString displayValue(const Json &value);

// The text form of the setting under `key` (absent: empty), untrimmed.
QString settingText(const Json &settings, std::string_view key);

// The number in the text form of the setting under `key` (so a number and
// its text read alike); nothing when it is not one.
std::optional<double> settingNumber(const Json &settings, std::string_view key);

// "NUIT <nuit>", followed by " | <licence>" when a licence is set and is not
// "PENDENTE".
QString licenseLine(const Json &settings);

// The size factor of the signature or stamp image: the setting in percent
// (100 when not a number) over 100, within 0.5 … 2.5.
double institutionMarkScale(const Json &settings, std::string_view key);

// The bytes of a stored image ("logo", "signature", "stamp"); nothing when the
// slot is absent, malformed or not base64.
std::optional<QByteArray> institutionAsset(const Json &settings, std::string_view slot);

// The table header colour: `primaryColor` as hexadecimal RGB with or without
// "#" (an alpha byte is ignored); #2E7D32 when it cannot be read.
QColor framePrimaryColor(const Json &settings);

// The logo behind every page: its width in points and its opacity.
struct WatermarkLook
{
    double width = 344;
    double opacity = 0.06;
};
// Nothing unless `watermarkDocuments` is the boolean true (the text "true"
// does not count); unreadable numbers fall back to 6 % and 320 pt (+ 24 pt).
std::optional<WatermarkLook> watermarkLook(const Json &settings);

// The institution's name for messages: trade name, else legal name, else "Orbalend".
QString institutionEmailSenderName(const Json &settings);

// The name printed on documents: the legal name unless it is the untouched
// placeholder, else the trade name, else the name for messages.
QString institutionDocumentName(const Json &settings);

} // namespace doc
