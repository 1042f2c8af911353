#pragma once

#include "app/theme/icon_glyph.h"

// The glyphs of the workspace chrome (Fluent System Icons, 24-pixel designs).
namespace chrome_icons {

inline constexpr IconGlyph chevronLeft = fluentRegular(0xF2AB);
inline constexpr IconGlyph search = fluentRegular(0xF690);
inline constexpr IconGlyph paymentCard = fluentRegular(0xF5A5);
inline constexpr IconGlyph pendingWrites = fluentRegular(0xE362);   // clipboard with a task list
inline constexpr IconGlyph person = fluentRegular(0xF5BE);
inline constexpr IconGlyph personFilled = fluentFilled(0xF5C8);
inline constexpr IconGlyph lightTheme = fluentRegular(0xF8A2);      // sun
inline constexpr IconGlyph darkTheme = fluentRegular(0xF87E);       // moon
inline constexpr IconGlyph systemTheme = fluentRegular(0xF35A);     // desktop
inline constexpr IconGlyph organization = fluentRegular(0xF205);    // building
inline constexpr IconGlyph signOut = fluentRegular(0xF6DA);
inline constexpr IconGlyph lock = fluentRegular(0xE790);
inline constexpr IconGlyph key = fluentRegular(0xF4B7);
inline constexpr IconGlyph swap = fluentRegular(0xF18E);
inline constexpr IconGlyph settings = fluentRegular(0xF6AA);
inline constexpr IconGlyph checkmark = fluentRegular(0xF295);
inline constexpr IconGlyph dismiss = fluentRegular(0xF36A);
inline constexpr IconGlyph drawer = fluentRegular(0xF561);          // three lines
inline constexpr IconGlyph role = fluentRegular(0xF5C1);            // person with a badge
inline constexpr IconGlyph status = fluentRegular(0xEAC9);          // shield with a check mark
inline constexpr IconGlyph groupCollapsed = fluentRegular(0xF2A4);  // chevron down
inline constexpr IconGlyph groupExpanded = fluentRegular(0xF2B7);   // chevron up

} // namespace chrome_icons
