/*
 * Turns a glyph into an icon, its colour looked up in the application palette at the moment of the
 * call.
 */
#include "features/settings/presentation/transfer/transfer_icons.h"

#include "app/theme/icon_painting.h"

#include <QApplication>
#include <QPalette>

namespace transfer_icons {

QIcon icon(const IconGlyph &glyph, QPalette::ColorRole role)
{
    return iconForGlyph(glyph, QApplication::palette().color(role));
}

} // namespace transfer_icons
