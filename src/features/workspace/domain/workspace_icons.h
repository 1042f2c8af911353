/*
 * Names the icon glyphs once, so that screens can refer to them without repeating code points. The
 * constants are inline, so every source file that includes them shares one definition.
 */
#pragma once

// The workspace's icons, as code points of the regular Fluent System Icons
// font. Places said to share an icon share a constant.
namespace workspace_icons {

// The section table in workspace_sections.cpp keeps its own constants with the same values;
// changing a glyph here does not change it there.
inline constexpr char32_t home = 0xF481;
inline constexpr char32_t calculator = 0xE233;
inline constexpr char32_t people = 0xF5A9;
inline constexpr char32_t paymentCard = 0xF5A5;
inline constexpr char32_t gear = 0xF6AA;
inline constexpr char32_t money = 0xF550;
inline constexpr char32_t wallet = 0xEE2D;
inline constexpr char32_t box = 0xE1BC;
inline constexpr char32_t warning = 0xF86A;
inline constexpr char32_t checkCircle = 0xF299;
inline constexpr char32_t shieldCheck = 0xEAC9;
// The one value above 0xFFFF: it does not fit a single QChar and takes two UTF-16 units in a
// QString, so text must be built from the full char32_t.
inline constexpr char32_t pages = 0xF017C;
inline constexpr char32_t apps = 0xF134;
inline constexpr char32_t history = 0xF47F;
inline constexpr char32_t building = 0xF205;
inline constexpr char32_t document = 0xF379;
inline constexpr char32_t chart = 0xF340;
inline constexpr char32_t check = 0xF295;
inline constexpr char32_t swapArrows = 0xF18E;
inline constexpr char32_t receipt = 0xEA03;
inline constexpr char32_t undo = 0xF19A;
inline constexpr char32_t shield = 0xF6BF;
inline constexpr char32_t mapPin = 0xF4F9;
inline constexpr char32_t folder = 0xF418;
inline constexpr char32_t bank = 0xE20E;
inline constexpr char32_t book = 0xE167;
inline constexpr char32_t calendar = 0xE24F;
inline constexpr char32_t syncArrows = 0xF191;
inline constexpr char32_t cloud = 0xE394;
inline constexpr char32_t bin = 0xF34D;
inline constexpr char32_t clockFace = 0xF21E;

} // namespace workspace_icons
