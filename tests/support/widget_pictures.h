#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

// What `widget` paints at `size`, on a transparent picture: its own pixels
// alone, to compare two widgets' drawing.
QImage renderedAlone(QWidget &widget, QSize size);

// Whether every pixel of `image` is fully transparent.
bool fullyTransparent(const QImage &image);
