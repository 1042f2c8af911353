#pragma once

#include <QColor>
#include <QString>

// A colour from settings text; never fails.
// - A whole number (decimal, or hexadecimal behind "0x") is an ARGB value with
//   its own alpha: "4278221567" is opaque #007AFF, "123456" nearly black and
//   fully transparent.
// - Otherwise the text without its first "#" is read as hexadecimal digits of
//   any length, giving an opaque colour from the lowest six digits: "#FFF" is
//   #000FFF, "#80FF0000" opaque red.
// - Otherwise `fallback`.
QColor parseBrandColor(const QString &text, const QColor &fallback);

// The family that a text style names: "System" (exactly) stands for Inter,
// which the application bundles; any other name stays as it is.
QString resolveFontFamily(const QString &name);
