#pragma once

#include <QColor>
#include <QIcon>

// The stage screen's icons, as code points of the regular Fluent System Icons
// font. Places said to share an icon share a constant.
namespace stage_icons {

inline constexpr char32_t add = 0xF109;
inline constexpr char32_t retry = 0xF13D;   // "Tentar novamente" and the lists' clear buttons
inline constexpr char32_t document = 0xF379;
inline constexpr char32_t warning = 0xF86A;
inline constexpr char32_t money = 0xF550;
inline constexpr char32_t checkCircle = 0xF299;
inline constexpr char32_t chart = 0xF340;
inline constexpr char32_t shieldCheck = 0xEAC9;
inline constexpr char32_t wallet = 0xEE2D;
inline constexpr char32_t swapArrows = 0xF18E;

// The glyph as an icon in `color`, at any size.
QIcon icon(char32_t codePoint, const QColor &color);

} // namespace stage_icons
