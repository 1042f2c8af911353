#include "app/theme/icon_glyph.h"

#include "app/theme/theme_fonts.h"

#include <QStringList>

QString iconFontFamily(IconFont font)
{
    switch (font) {
    case IconFont::fluentRegular: return QStringLiteral("FluentSystemIcons-Regular");
    case IconFont::fluentFilled: return QStringLiteral("FluentSystemIcons-Filled");
    case IconFont::designSystem: return QStringLiteral("Segoe Fluent Icons");
    }
    return QString();
}

QString IconGlyph::fontFamily() const
{
    return iconFontFamily(font);
}

QString IconGlyph::text() const
{
    const char32_t units[] = {codePoint};
    return QString::fromUcs4(units, 1);
}

QFont IconGlyph::qfont(double pixels) const
{
    // Start-up leaves the filled icons for after the first frame: looked up
    // before they are in, they would fall back for good.
    if (font == IconFont::fluentFilled)
        ThemeFonts::registerBundled();
    QFont result(fontFamily());
    // Windows 10 ships the older font under another name with the same code points.
    if (font == IconFont::designSystem)
        result.setFamilies(QStringList{fontFamily(), QStringLiteral("Segoe MDL2 Assets")});
    result.setPixelSize(qMax(1, qRound(pixels)));
    result.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}
