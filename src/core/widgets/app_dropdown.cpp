#include "core/widgets/app_dropdown.h"

#include "core/widgets/style_properties.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints the open menu's surface: the menu colour with a hairline border and
// rounded corners, on the menu's clear window.
class MenuSurface : public QObject
{
public:
    explicit MenuSurface(QWidget *menu) : QObject(menu) { menu->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *menu = static_cast<QWidget *>(watched);
            QPainter painter(menu);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(widget_palette::panelBorder(menu->palette()), 1));
            painter.setBrush(app_dropdown::menuColor(menu->palette()));
            painter.drawRoundedRect(QRectF(menu->rect()).adjusted(0.5, 0.5, -0.5, -0.5), app_dropdown::radius,
                                    app_dropdown::radius);
        }
        return false;
    }
};

} // namespace

namespace app_dropdown {

QFont textFont(const QFont &base)
{
    return sizedFont(base, 14, QFont::Normal, -0.1);
}

QColor textColor(const QPalette &palette)
{
    return widget_palette::onSurface(palette);
}

QColor menuColor(const QPalette &palette)
{
    return widget_palette::isDark(palette) ? QColor(0x2C, 0x2C, 0x2E) : QColor(Qt::white);
}

void apply(QComboBox *combo)
{
    setDesignFont(combo, 14, QFont::Normal, -0.1);
    setStyleProperty(combo, "dropdown", true);
    // Items drawn by the style sheet (rounded, brand-coloured when current)
    // need the styled delegate; the menu's own window is clear so that the
    // sheet can round its corners.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    QAbstractItemView *view = combo->view();
    QPalette menu = view->palette();
    menu.setColor(QPalette::Base, menuColor(combo->palette()));
    menu.setColor(QPalette::Text, textColor(combo->palette()));
    view->setPalette(menu);
    if (QWidget *container = view->parentWidget()) {
        container->setAttribute(Qt::WA_TranslucentBackground);
        container->setWindowFlag(Qt::FramelessWindowHint);
        container->setWindowFlag(Qt::NoDropShadowWindowHint);
        container->setObjectName(QStringLiteral("dropdownMenu"));
        if (!container->property("menuSurface").toBool()) {
            container->setProperty("menuSurface", true);
            new MenuSurface(container);
        }
    }
    const int rowHeight = qMax(32, QFontMetrics(combo->font()).height() + 14);
    combo->setMaxVisibleItems(qMax(1, maxMenuHeight / rowHeight));
}

} // namespace app_dropdown
