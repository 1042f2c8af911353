#pragma once

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSize>

// The sign-in page's pictures: vector drawings in the resources, rendered at
// the size they are shown (so they stay sharp at any size and pixel ratio)
// and kept until that size changes.
namespace auth_pictures {

enum class Anchor { Left, Centre };

// Where a picture of `picture` size goes so that it covers `box` keeping its
// proportions: anchored at the box's left edge or centred, and centred
// vertically.
QRectF coverRect(QSizeF picture, QSizeF box, Anchor anchor);

// The sign-in picture covering a box of `size` logical pixels; a null pixmap
// when the resources lack it or the size is empty.
QPixmap signInBackground(QSize size, double devicePixelRatio, Anchor anchor);

// The same picture rendered afresh into an image, on any thread; a null
// image when the resources lack it or the size is empty.
QImage renderSignInBackground(QSize size, double devicePixelRatio, Anchor anchor);

// The maker's wordmark for the dark or the light theme, `height` logical
// pixels high; a null pixmap when the resources lack it.
QPixmap makerWordmark(bool dark, double height, double devicePixelRatio);

} // namespace auth_pictures
