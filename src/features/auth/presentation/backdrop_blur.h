#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>

class QPainter;
class QPainterPath;
class QWidget;

// Frosted glass needs the picture behind a widget, blurred; Qt's widgets
// cannot see through one another, so the picture is taken from the ancestor
// that paints it (the nearest one marked with the property "glassBackdrop",
// else the parent), drawn without its children (by itself when it is a
// BackdropSource), shrunk, blurred by three box
// passes (close to a Gaussian) and kept until the geometry, the pixel ratio or
// the theme changes.
class BackdropBlur
{
public:
    // `sigma` is the blur's standard deviation in logical pixels.
    explicit BackdropBlur(double sigma);

    // Fills `shape` (in `surface`'s coordinates) with the blurred picture
    // behind `surface`.
    void paint(QPainter &painter, QWidget *surface, const QPainterPath &shape);
    // Forgets the kept picture (the backdrop's look changed).
    void invalidate();

    // The blurred picture behind `surface` and where it lies in the
    // surface's coordinates; a null image when nothing paints behind it.
    struct Result
    {
        QImage image;
        QRect area;
    };
    Result backdrop(QWidget *surface);
    // How many times the backdrop was taken afresh.
    int renderCount() const { return m_renders; }

    // The ancestor whose painting lies behind `surface`.
    static QWidget *sourceOf(QWidget *surface);
    // The radius of each of three box passes that blur like `sigma`.
    static int boxRadius(double sigma);
    // Blurs an ARGB32 premultiplied (or RGB32) image in place: three box
    // passes of `radius` across and down, edges repeated.
    static void boxBlur(QImage &image, int radius);

private:
    double m_sigma;
    int m_renders = 0;
    QString m_key;
    Result m_cached;
};
