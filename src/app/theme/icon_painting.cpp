/*
 * Paints font glyphs as text and wraps them as icons that draw themselves on request. The engine
 * first asks glyph_pictures for a finished picture and otherwise paints one; both routes end in
 * paintIconGlyph(), so they look the same.
 */
#include "app/theme/icon_painting.h"

#include "app/theme/color_rules.h"
#include "app/theme/glyph_pictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(IconGlyph glyph, QColor color) : m_glyph(glyph), m_color(std::move(color)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The percentage includes the colour's own alpha: an opaque colour gives 50, one with
        // alpha 0.6 gives 30.
        const QColor color = mode == QIcon::Disabled ? atPercent(m_color, 50.0 * m_color.alphaF()) : m_color;
        paintIconGlyph(*painter, m_glyph, rect, color);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // A request carries no mode, so a disabled icon would get the undimmed picture; modes
        // other than normal are painted here.
        if (mode == QIcon::Normal) {
            // Glyph, size, colour and scale must all equal the prepared request. This may wait for
            // a drawing under way.
            if (std::optional<QImage> drawn = glyph_pictures::take({m_glyph, size, m_color, scale}))
                return QPixmap::fromImage(std::move(*drawn));
        }
        QPixmap image(size * scale);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return image;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph, m_color); }

private:
    IconGlyph m_glyph;
    QColor m_color;
};

} // namespace

void paintIconGlyph(QPainter &painter, const IconGlyph &glyph, const QRectF &box, const QColor &color)
{
    // The shorter side becomes the font's pixel size: a 24×16 box gives a 16-pixel glyph. An empty
    // box draws nothing.
    const double side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(glyph.qfont(side));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, glyph.text());
    painter.restore();
}

QIcon iconForGlyph(const IconGlyph &glyph, const QColor &color)
{
    // QIcon takes ownership of the engine and deletes it with its last copy.
    return QIcon(new GlyphIconEngine(glyph, color));
}
