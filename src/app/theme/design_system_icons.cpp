#include "app/theme/design_system_icons.h"

#include <QtGlobal>
#include <array>
#include <utility>

namespace {

// Design-system code point → regular Fluent System Icons code point.
constexpr std::array<std::pair<char32_t, char32_t>, 35> equivalents{{
    {0xE70D, 0xF2A4},   // chevron down
    {0xE70F, 0xF3DE},   // edit
    {0xE710, 0xF10A},   // add
    {0xE715, 0xF507},   // mail
    {0xE716, 0xF5A9},   // people
    {0xE717, 0xE271},   // phone
    {0xE721, 0xF690},   // search
    {0xE72C, 0xF13E},   // refresh
    {0xE72E, 0xE790},   // lock
    {0xE73E, 0xF295},   // check mark
    {0xE74D, 0xF34D},   // delete
    {0xE77B, 0xF5BE},   // person
    {0xE787, 0xE24F},   // calendar
    {0xE793, 0xE1F8},   // brightness
    {0xE7BA, 0xF86A},   // warning
    {0xE81D, 0xF4F9},   // location pin
    {0xE890, 0xE5F3},   // view
    {0xE895, 0xF191},   // sync
    {0xE896, 0xF151},   // download
    {0xE898, 0xF1A5},   // upload
    {0xE8BB, 0xF36A},   // cross
    {0xE8C7, 0xF5A5},   // payment card
    {0xE8C8, 0xF32C},   // copy
    {0xE8FA, 0xF5C3},   // add friend
    {0xE945, 0xE619},   // lightning bolt
    {0xE946, 0xF4A4},   // information
    {0xEA18, 0xF6BF},   // shield
    {0xED1A, 0xE5F6},   // hide
    {0xEEBD, 0xF320},   // identity document
    {0xF286, 0xF182},   // go on (sign in)
    {0xF4B2, 0xF205},   // building
    {0xF7BD, 0xEAC9},   // verified (shield with a check mark)
    {0xF8A4, 0xF1F3},   // accounting book
    {0xE8A5, 0xF379},   // document
    {0xE713, 0xF6AA},   // settings
}};

constexpr char32_t neutralCircle = 0xF2BC;

} // namespace

std::optional<IconGlyph> fluentEquivalent(char32_t codePoint)
{
    for (const auto &[designSystem, fluent] : equivalents) {
        if (designSystem == codePoint)
            return fluentRegular(fluent);
    }
    return std::nullopt;
}

IconGlyph designSystemIcon(char32_t codePoint)
{
#ifdef Q_OS_WIN
    return IconGlyph{IconFont::designSystem, codePoint};
#else
    return fluentEquivalent(codePoint).value_or(fluentRegular(neutralCircle));
#endif
}
