#pragma once

#include "app/theme/shadow_layer.h"

#include <QColor>

// Shadows and the soft brand tint that views across the application share.
namespace AppPalette {

// A resting card: a tight contact shadow and a wide ambient one.
ShadowLayers shadow(bool dark);
// A lifted surface (dialogs, pop-ups, the processing card).
ShadowLayers shadowStrong(bool dark);
// The pale tint of `color` behind selected or highlighted content: the colour
// at 22 % in the dark theme, lerp(white, colour, 0.11) in the light one.
QColor soft(const QColor &color, bool dark = false);

} // namespace AppPalette
