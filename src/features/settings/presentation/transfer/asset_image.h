#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QString>

// Pictures picked for the institution's identity slots (logo, alternate logo,
// favicon, stamp, signature): shrunk to the slot's width and kept as PNG, so
// the settings map and the batches sent to the server stay small.

// The widest a slot's picture is stored; 800 for a slot not listed.
int assetSlotWidth(const QString &slot);

// The tile label of a slot ("Logotipo principal", …); the slot itself when
// not listed.
QString assetSlotLabel(const QString &slot);

// The largest picked file and the largest stored PNG.
inline constexpr qint64 kMaximumAssetImageBytes = 2097152;

// The PNG stored for `bytes`: only PNG or JPEG by content, their declared
// size checked before anything is decoded, never enlarged, at most
// `targetWidth` wide with the proportions kept. Raises FormatError with the
// user's sentence when the picture is refused.
QByteArray storedAssetPng(const QByteArray &bytes, int targetWidth);

// The asset entry ({"name", "data"}) for the picture file at `path` and
// `slot`. A file above the limit is refused before it is read. Raises
// FormatError with the user's sentence.
Json readAssetImageFile(const QString &path, const QString &slot);

// The sentence of a picture that cannot be read for any other reason.
QString unreadableAssetImageMessage();
