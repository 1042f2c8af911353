#pragma once

#include <QChar>
#include <QFont>
#include <QString>

// The icon fonts the application draws with.
enum class IconFont {
    fluentRegular,   // "FluentSystemIcons-Regular", bundled
    fluentFilled,    // "FluentSystemIcons-Filled", bundled
    designSystem,    // the Windows design-system icon font, used on Windows only
};

// One glyph of an icon font, named by its code point in that font.
struct IconGlyph
{
    IconFont font = IconFont::fluentRegular;
    char32_t codePoint = 0;

    QString fontFamily() const;
    // The glyph as text (a surrogate pair beyond the basic plane).
    QString text() const;
    // A font of the glyph's family at `pixels`.
    QFont qfont(double pixels) const;

    friend bool operator==(const IconGlyph &, const IconGlyph &) = default;
};

inline constexpr IconGlyph fluentRegular(char32_t codePoint)
{
    return IconGlyph{IconFont::fluentRegular, codePoint};
}

inline constexpr IconGlyph fluentFilled(char32_t codePoint)
{
    return IconGlyph{IconFont::fluentFilled, codePoint};
}

QString iconFontFamily(IconFont font);
