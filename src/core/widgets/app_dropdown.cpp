#include "core/widgets/app_dropdown.h"

#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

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
    combo->setFont(textFont(combo->font()));
    QPalette menu = combo->view()->palette();
    menu.setColor(QPalette::Base, menuColor(combo->palette()));
    menu.setColor(QPalette::Text, textColor(combo->palette()));
    combo->view()->setPalette(menu);
    const int rowHeight = qMax(1, QFontMetrics(combo->font()).height() + 14);
    combo->setMaxVisibleItems(qMax(1, maxMenuHeight / rowHeight));
}

} // namespace app_dropdown
