#include "app/theme/default_logo.h"

#include <QPainter>
#include <QString>
#include <QSvgRenderer>

QString defaultLogoPath()
{
    return QStringLiteral(":/orbalend/images/logo.svg");
}

QImage defaultLogoImage(const QSizeF &box, double devicePixelRatio)
{
    QSvgRenderer renderer(defaultLogoPath());
    if (!renderer.isValid() || box.isEmpty())
        return {};
    QSizeF fitted = QSizeF(renderer.defaultSize());
    fitted.scale(box, Qt::KeepAspectRatio);
    QImage image((fitted * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
