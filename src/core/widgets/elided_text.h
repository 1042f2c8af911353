#pragma once

#include <QString>
#include <functional>

namespace elided_text {

// The text that ends a cut label.
inline const QString ellipsis = QStringLiteral("…");

// `text` itself when it fits in `width`, else its longest start (without
// trailing spaces) that fits together with an ellipsis, else the ellipsis
// alone, else nothing. `measure` gives the width of a text and must grow with
// its length; a character made of two code units is never split.
QString fit(const QString &text, int width, const std::function<int(const QString &)> &measure);

} // namespace elided_text
