#pragma once

#include <QImage>
#include <QSizeF>

// The application's own logo, drawn from the bundled vector picture at the
// size asked for (fitted inside it, proportions kept). A null image when the
// resource cannot be read.
QImage defaultLogoImage(const QSizeF &box, double devicePixelRatio = 1.0);

// The resource path of the vector logo.
QString defaultLogoPath();
