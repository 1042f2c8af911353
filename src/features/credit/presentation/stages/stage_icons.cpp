/*
 * Paints a code point of the regular Fluent font as a QIcon in one colour.
 */
#include "features/credit/presentation/stages/stage_icons.h"

#include "app/theme/icon_glyph.h"
#include "app/theme/icon_painting.h"

QIcon stage_icons::icon(char32_t codePoint, const QColor &color)
{
    return iconForGlyph(fluentRegular(codePoint), color);
}
