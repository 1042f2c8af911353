#pragma once

#include <QImage>
#include <QSizeF>

// The application's own logo, drawn from the bundled vector picture at the
// size asked for (fitted inside it, proportions kept). A null image when the
// resource cannot be read.
QImage defaultLogoImage(const QSizeF &box, double devicePixelRatio = 1.0);

// Begins drawing the logo for this box and ratio on a worker thread (it needs
// no fonts, so it may start before they are registered): defaultLogoImage()
// for the same box and ratio then takes that picture instead of drawing it.
void prepareDefaultLogoImage(const QSizeF &box, double devicePixelRatio);

// The resource path of the vector logo.
QString defaultLogoPath();
