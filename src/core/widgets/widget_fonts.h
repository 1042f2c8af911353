#pragma once

#include <QFont>
#include <functional>

class QObject;

class QWidget;

// The text sizes of the shared widgets are given in logical pixels for a base
// (body) text of 14 pixels. The base is the application font, which the theme
// sets from the institution's font family and size setting; every size
// follows it proportionally.
inline constexpr qreal designBasePixels = 14;

// The size of `font` in logical pixels, whether it was given in pixels or in
// points (at the 96 dots per inch that Qt's scaling is built on).
qreal fontPixels(const QFont &font);

// `designPixels` (a size for the 14-pixel base) brought to the size of `base`.
qreal scaledPixels(const QFont &base, qreal designPixels);

// `base` at a design size in logical pixels (scaled with the base), with a
// weight and a letter spacing in pixels. Fractional sizes are kept.
QFont sizedFont(const QFont &base, qreal pixels, QFont::Weight weight = QFont::Normal,
                qreal letterSpacing = 0);

// Gives `widget` the font of a design size derived from the application font
// and keeps it so: when the application font is replaced, the size is derived
// again.
void setDesignFont(QWidget *widget, qreal pixels, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);

// The title of the application's dialogs: 18, weight 600, letter spacing -0.35.
void setDialogTitleFont(QWidget *title);

// The title of an app bar: 17, weight 600, letter spacing -0.3, in the ink.
void setAppBarTitleFont(QWidget *title);

// Sets `font` on `widget` so that it stays when the application's style sheet
// is applied again.
void setFontKept(QWidget *widget, const QFont &font);

// Calls `callback` after every change of the application font (the design
// fonts have been derived again by then), for as long as `context` lives.
void onApplicationFontChange(QObject *context, std::function<void()> callback);
