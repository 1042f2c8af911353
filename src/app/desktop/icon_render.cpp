#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Build tool: renders the logo (an SVG) as a square PNG of the given size for
// the desktop's icon folders.
//   orbalend_icon_render <logo.svg> <size> <out.png>
int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: orbalend_icon_render <logo.svg> <size> <out.png>\n");
        return 2;
    }
    QSvgRenderer logo(QString::fromLocal8Bit(argv[1]));
    const int size = QByteArray(argv[2]).toInt();
    if (!logo.isValid() || size <= 0 || size > 4096) {
        std::fprintf(stderr, "orbalend_icon_render: cannot read %s or bad size %s\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        logo.render(&painter, QRectF(0, 0, size, size));
    }
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "orbalend_icon_render: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
