/*
 * Builds the heading of a dialog from an icon tile and two lines of text laid side by side. The
 * tile paints itself and looks up the brand and theme colours at each paint, whereas the labels
 * get their styles when the block is built. Both functions return a new widget owned by its
 * parent, or by the caller when there is none.
 */
#include "features/auth/presentation/auth_popup_title.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/app_palette.h"
#include "app/theme/continuous_corners.h"
#include "app/theme/design_system_icons.h"
#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A square tile of the soft brand tint holding one icon in the brand colour.
class IconTile : public QWidget
{
public:
    IconTile(char32_t icon, int side, double radius, double iconSize, QWidget *parent)
        : QWidget(parent), m_icon(icon), m_radius(radius), m_iconSize(iconSize)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool dark = activeTheme().dark();
        const QColor primary = brandNotifiers().brandPalette.value().primary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRectPath(QRectF(rect()), m_radius), AppPalette::soft(primary, dark));
        const QRectF box(QPointF(0, 0), QSizeF(m_iconSize, m_iconSize));
        // Centring uses QRectF because the integer centre of a QRect is half a pixel or more off:
        // a 40-pixel tile has its centre at 20, so a 19-pixel icon starts at 10.5.
        paintIconGlyph(painter, designSystemIcon(m_icon), box.translated(QRectF(rect()).center() - box.center()),
                       primary);
    }

private:
    char32_t m_icon;
    double m_radius;
    double m_iconSize;
};

} // namespace

QWidget *brandIconTile(char32_t icon, int side, double radius, double iconSize, QWidget *parent)
{
    return new IconTile(icon, side, radius, iconSize, parent);
}

QWidget *authPopupTitle(QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("authPopupTitle"));
    // Maximum makes the hint the greatest height, so spare room in the dialog goes elsewhere.
    block->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const AppTheme &theme = activeTheme().current();
    auto *title = new QLabel(QStringLiteral("Criar acesso"), block);
    title->setTextFormat(Qt::PlainText);
    applyTextStyle(title, TextStyle{theme.fontFamily, 18, 600, 0, std::nullopt, theme.scheme.onSurface});
    auto *subtitle = new QLabel(QStringLiteral("Configure o primeiro utilizador da instituição."), block);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setWordWrap(true);
    applyTextStyle(subtitle, TextStyle{theme.fontFamily, 13, 400, 0, std::nullopt, QColor(0x6E, 0x6E, 0x73)});

    // Created without a parent; addLayout() below hands it to the block's layout.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    // Takes up spare height below the texts, keeping the title level with the top of the tile.
    texts->addStretch(1);
    auto *layout = new QHBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(13);
    layout->addWidget(brandIconTile(0xE8FA, 40, 12, 19, block), 0, Qt::AlignTop);
    // The stretch gives the texts all the width the tile leaves, which the subtitle needs in order
    // to wrap late.
    layout->addLayout(texts, 1);
    return block;
}
