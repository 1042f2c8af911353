/*
 * Paints a centred logo over the area of a parent widget. rebuild() copies the brand visuals into
 * members at the start and on brand or theme changes, while coverParent() follows the parent's
 * size; paintEvent() uses only what they left.
 */
#include "app/theme/widgets/brand_watermark_overlay.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/brand_logo_source.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/orbalend_mark.h"

#include <QEvent>
#include <QPainter>

BrandWatermarkOverlay::BrandWatermarkOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("brandWatermarkOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // A child is not told when its parent is resized, so the overlay listens to the parent's
    // events.
    if (parent)
        parent->installEventFilter(this);
    connect(&brandNotifiers().brandVisuals, &Notifier::changed, this, &BrandWatermarkOverlay::rebuild);
    connect(&activeTheme(), &ActiveTheme::changed, this, &BrandWatermarkOverlay::rebuild);
    coverParent();
    rebuild();
}

void BrandWatermarkOverlay::rebuild()
{
    const BrandVisuals &visuals = brandNotifiers().brandVisuals.value();
    m_enabled = visuals.watermarkPages;
    m_opacity = watermarkOpacity(visuals);
    m_size = visuals.watermarkSize;
    m_picture = m_enabled ? resolveWatermarkPicture(visuals, activeTheme().dark(), devicePixelRatioF())
                          : LogoPicture{LogoPicture::Kind::nothing, {}};
    update();
}

void BrandWatermarkOverlay::coverParent()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

bool BrandWatermarkOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        coverParent();
    // The base answer is false, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void BrandWatermarkOverlay::paintEvent(QPaintEvent *)
{
    if (!m_enabled || m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    // In an 800 × 600 parent, a size of 300 puts the corner at (250, 150).
    const QRectF box(width() / 2.0 - m_size / 2, height() / 2.0 - m_size / 2, m_size, m_size);
    paintLogoPicture(painter, box, m_picture, &OrbalendMark::paint);
}
