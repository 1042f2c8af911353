/*
 * Paints a small side bar with a caption below it, entirely in paintEvent and without child
 * widgets. The skin is worked out at each paint from the stored visuals, the current brand colour
 * and the theme's dark flag, so a repaint after a theme change is enough to update it. The bar is
 * drawn inside a rounded clip, which is removed before the caption is drawn.
 */
#include "app/gallery/sidebar_skin_preview.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/icon_painting.h"
#include "app/theme/menu_icons.h"
#include "app/theme/sidebar_skin.h"
#include "app/theme/text_style.h"
#include "app/theme/widgets/active_theme.h"

#include <QPainter>
#include <QPainterPath>

SidebarSkinPreview::SidebarSkinPreview(const QString &caption, const BrandVisuals &visuals, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_visuals(visuals)
{
}

void SidebarSkinPreview::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = activeTheme().current();
    const SidebarSkin skin = SidebarSkin::of(m_visuals, brandNotifiers().brandPalette.value().primary, theme.dark);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 22 px left free at the bottom hold the caption: a gap of 4 and a line of 18.
    const QRectF bar = QRectF(rect()).adjusted(0, 0, 0, -22);
    QPainterPath clip;
    clip.addRoundedRect(bar, 12, 12);
    painter.save();
    painter.setClipPath(clip);
    // A gradient takes precedence over a plain background. With neither, the fill is transparent
    // and the page shows through.
    if (skin.gradient)
        painter.fillRect(bar, skin.gradient->over(bar));
    else
        painter.fillRect(bar, skin.background.value_or(Qt::transparent));

    const QStringList labels = {QStringLiteral("Início"), QStringLiteral("Clientes"), QStringLiteral("Simulador"),
                                QStringLiteral("Relatórios"), QStringLiteral("Definições gerais")};
    // Entries are 34 high and 38 apart, so their tops lie at 12, 50, 88, 126 and 164 and the last
    // ends at 198. The version line starts 26 above the bottom edge, so the bar needs a height of
    // 224 to keep them apart.
    double y = bar.top() + 12;
    for (qsizetype index = 0; index < labels.size(); ++index) {
        const QRectF entry(bar.left() + 8, y, bar.width() - 16, 34);
        if (index == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(skin.selectedFill);
            painter.drawRoundedRect(entry, 8, 8);
        } else if (index == 2) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(skin.hoverFill);
            painter.drawRoundedRect(entry, 8, 8);
        }
        const IconGlyph icon = menuIcon(labels.at(index), fluentRegular(0xF2BC), m_visuals.filledIcons);
        paintIconGlyph(painter, icon, QRectF(entry.left() + 8, entry.top() + 7, 20, 20), skin.accent);
        painter.setPen(skin.foreground);
        painter.setFont(designFont(theme.fontFamily, 13, index == 1 ? 600 : 500));
        // The text starts 36 px in: 8 before the icon, 20 for the icon and 8 after it.
        painter.drawText(entry.adjusted(36, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, labels.at(index));
        y += 38;
    }
    painter.setPen(skin.secondaryForeground);
    painter.setFont(designFont(theme.fontFamily, 11, 500));
    painter.drawText(QRectF(bar.left() + 16, bar.bottom() - 26, bar.width() - 32, 18), Qt::AlignLeft,
                     QStringLiteral("v1.1.1"));
    // Drops the rounded clip; the caption lies outside the bar and would otherwise be cut away.
    painter.restore();

    painter.setPen(theme.tokens.muted);
    painter.setFont(designFont(theme.fontFamily, 11, 500));
    painter.drawText(QRectF(0, bar.bottom() + 4, width(), 18), Qt::AlignCenter, m_caption);
}
