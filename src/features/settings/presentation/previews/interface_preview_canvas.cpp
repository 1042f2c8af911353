/*
 * Paints a miniature application window from one model value. setModel stores the model and asks
 * for a new layout or a repaint only when something differs; paintEvent draws the frame, then
 * hands the rectangles from interfacePreviewGeometry to the side bar and content painters. Text is
 * measured and drawn through styles from previewTextStyle, which is how the font scale reaches it.
 * heightForWidth adds up by hand the heights the painters step through, so a padding or font size
 * changed in one place has to be changed in the other.
 */
#include "features/settings/presentation/previews/interface_preview_canvas.h"

#include "app/theme/continuous_corners.h"
#include "app/theme/icon_painting.h"
#include "app/theme/menu_icons.h"
#include "app/theme/sidebar_skin.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double boxRadius = 16;

// The sample client of the list card.
const QString sampleClient = QStringLiteral("ANA MACUÁCUA");
const QString sampleInitials = QStringLiteral("AM");

// Each dot is 9 across and the left edges are 14 apart, so the row is 37 wide. Callers step down
// by the same 9, and heightForWidth counts it too. The painter is left without a pen.
void paintDots(QPainter &painter, QPointF topLeft)
{
    const QColor colors[] = {QColor(0xFF5F57), QColor(0xFEBC2E), QColor(0x28C840)};
    painter.setPen(Qt::NoPen);
    for (int index = 0; index < 3; ++index) {
        painter.setBrush(colors[index]);
        painter.drawEllipse(QRectF(topLeft.x() + index * 14, topLeft.y(), 9, 9));
    }
}

// Needs no painter, so heightForWidth can measure before anything is drawn; for the same style it
// equals what drawLine returns.
double lineHeight(const PreviewTextStyle &style)
{
    return QFontMetricsF(style.font()).height();
}

// Draws one line of text at `top`, cut with an ellipsis to `width`; returns
// the height it took.
double drawLine(QPainter &painter, const PreviewTextStyle &style, const QColor &color, const QString &text,
                QPointF topLeft, double width)
{
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    // The width can be negative when a narrow card leaves no room between avatar and pill, so it
    // is held at zero. The full line height is still returned, which keeps the parts below in
    // place.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, qMax(0.0, width));
    painter.drawText(QRectF(topLeft.x(), topLeft.y(), qMax(0.0, width), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
    return metrics.height();
}

struct ButtonShape
{
    QString text;
    QColor fill;
    QColor ink;
};

} // namespace

// Compares the values read from the draft. The window, card, border, ink and soft fill colours and
// onPrimary are left out because interfacePreviewModel derives them from primary and dark. A new
// field that does not follow from the compared ones must be added here, or setModel will not
// repaint for it.
bool samePreview(const InterfacePreviewModel &a, const InterfacePreviewModel &b)
{
    return a.primary == b.primary && a.accent == b.accent && a.menuColor == b.menuColor && a.dark == b.dark
        && a.fontScale == b.fontScale && a.fontFamily == b.fontFamily && a.gap == b.gap
        && a.institutionTitle == b.institutionTitle && a.sidebarStyle == b.sidebarStyle
        && a.gradientName == b.gradientName && a.intensity == b.intensity;
}

InterfacePreviewCanvas::InterfacePreviewCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("interfacePreviewCanvas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void InterfacePreviewCanvas::setModel(const InterfacePreviewModel &model)
{
    // These are the only model fields that enter the sums of heightForWidth; a new colour needs no
    // new layout. Both comparisons must come before m_model is overwritten.
    const bool resized = model.fontScale != m_model.fontScale || model.gap != m_model.gap
        || model.fontFamily != m_model.fontFamily;
    const bool changed = !samePreview(model, m_model);
    m_model = model;
    if (resized)
        updateGeometry();
    if (changed)
        update();
}

// With a gap of 14 the margins, gaps and paddings of the content come to 36 + 14 + 30 + 24 = 104,
// plus the text lines and a card row of at least 36. Below the side bar width the dots move into
// the content and add 9 + 14 = 23.
int InterfacePreviewCanvas::heightForWidth(int width) const
{
    const InterfacePreviewModel &model = m_model;
    const double gap = model.gap;
    double content = 2 * model.innerMargin();
    if (width < previewSidebarMinimumWidth)
        content += 9 + gap;
    content += lineHeight(previewTextStyle(model, 22, QFont::Bold));
    content += lineHeight(previewTextStyle(model, 13)) + gap;
    content += lineHeight(previewTextStyle(model, 13, QFont::DemiBold)) + 16 + gap;
    content += qMax(36.0, lineHeight(previewTextStyle(model, 13)) + lineHeight(previewTextStyle(model, 11.5))) + 24;
    double sidebar = 0;
    if (width >= previewSidebarMinimumWidth) {
        // Inset, dots, inset, title with 10 below it, four rows and a last inset. The 14 per row
        // is the 10 of padding inside it and the 4 between rows in paintSidebar.
        sidebar = 14 + 9 + 14 + lineHeight(previewTextStyle(model, 13, QFont::Bold)) + 10
            + 4 * (lineHeight(previewTextStyle(model, 12.5)) + 14) + 14;
    }
    // The two columns stand side by side, so the taller one decides; rounding up keeps a
    // fractional font height from losing its last pixel.
    return int(std::ceil(qMax(content, sidebar)));
}

QSize InterfacePreviewCanvas::sizeHint() const
{
    return QSize(640, heightForWidth(640));
}

void InterfacePreviewCanvas::paintEvent(QPaintEvent *)
{
    ++m_paints;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen of width 1 is centred on its path, so the half-pixel inset keeps the whole border
    // inside the widget and on pixel boundaries.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = continuousRectPath(box, boxRadius);
    painter.setPen(QPen(m_model.border, 1));
    painter.setBrush(m_model.windowBackground);
    painter.drawPath(outline);
    // Set after the outline is stroked, since clipping first would cut off the outer half of the
    // border. From here on the side bar fill stays within the rounded corners.
    painter.setClipPath(outline);

    // The geometry starts at (0, 0), hence the shift to the corner of the box. The dots are drawn
    // once, in the side bar if there is one and otherwise above the page title.
    const InterfacePreviewGeometry geometry = interfacePreviewGeometry(m_model, box.size());
    if (geometry.hasSidebar())
        paintSidebar(painter, geometry.sidebar.translated(box.topLeft()));
    paintContent(painter, geometry.content.translated(box.topLeft()), !geometry.hasSidebar());
}

void InterfacePreviewCanvas::paintSidebar(QPainter &painter, const QRectF &area) const
{
    const SidebarSkin skin = SidebarSkin::of(m_model.skinVisuals(), m_model.primary, m_model.dark);
    // A gradient wins over a plain background, and a skin with neither takes the card colour.
    if (skin.gradient)
        painter.fillRect(area, skin.gradient->over(area));
    else
        painter.fillRect(area, skin.background.value_or(m_model.card));
    painter.setPen(QPen(m_model.border, 1));
    painter.drawLine(area.topRight(), area.bottomRight());

    const double inset = 14;
    double top = area.top() + inset;
    paintDots(painter, QPointF(area.left() + inset, top));
    top += 9 + inset;
    top += drawLine(painter, previewTextStyle(m_model, 13, QFont::Bold), skin.foreground, m_model.institutionTitle,
                    QPointF(area.left() + inset, top), area.width() - 2 * inset)
        + 10;

    const struct
    {
        QString label;
        bool selected;
    } rows[] = {{QStringLiteral("Início"), false},
                {QStringLiteral("Carteira de crédito"), true},
                {QStringLiteral("Clientes"), false},
                {QStringLiteral("Simulador"), false}};
    // At font scale 1 and a side bar 176 wide, a row runs from 8 to 168, its icon from 16 to 30
    // and its text from 38 to 162. The label also goes to menuIcon, so rewording a row can change
    // its icon.
    for (const auto &row : rows) {
        const PreviewTextStyle style =
            previewTextStyle(m_model, 12.5, row.selected ? QFont::DemiBold : QFont::Normal);
        const double height = lineHeight(style) + 10;
        const QRectF rowRect(area.left() + 8, top, area.width() - 16, height);
        if (row.selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(skin.selectedFill);
            painter.drawPath(continuousRectPath(rowRect, 8));
        }
        const double iconSize = 14 * m_model.fontScale;
        const QRectF iconBox(rowRect.left() + 8, rowRect.center().y() - iconSize / 2, iconSize, iconSize);
        paintIconGlyph(painter, menuIcon(row.label, fluentRegular(0xF481), false), iconBox, skin.accent);
        const double textLeft = iconBox.right() + 8;
        drawLine(painter, style, skin.foreground, row.label, QPointF(textLeft, rowRect.top() + 5),
                 rowRect.right() - textLeft - 6);
        top += height + 4;
    }
}

void InterfacePreviewCanvas::paintContent(QPainter &painter, const QRectF &area, bool withDots) const
{
    const double gap = m_model.gap;
    // Runs down the area as each part adds its height, so the parts must be drawn from top to
    // bottom.
    double top = area.top();
    if (withDots) {
        paintDots(painter, area.topLeft());
        top += 9 + gap;
    }
    top += drawLine(painter, previewTextStyle(m_model, 22, QFont::Bold), m_model.ink,
                    QStringLiteral("Carteira de crédito"), QPointF(area.left(), top), area.width());
    top += drawLine(painter, previewTextStyle(m_model, 13), m_model.mutedInk,
                    QStringLiteral("248 clientes · 18 pedidos em análise"), QPointF(area.left(), top), area.width());
    top += gap;

    // The two buttons, the second wrapping under the first when short of room.
    const PreviewTextStyle buttonStyle = previewTextStyle(m_model, 13, QFont::DemiBold);
    const QFontMetricsF buttonMetrics(buttonStyle.font());
    const ButtonShape buttons[] = {
        {QStringLiteral("Novo pedido"), m_model.primary, m_model.onPrimary},
        {QStringLiteral("Exportar"), m_model.softFill, m_model.dark ? m_model.ink : m_model.primary},
    };
    const double buttonHeight = buttonMetrics.height() + 16;
    double left = area.left();
    for (const ButtonShape &button : buttons) {
        const double width = buttonMetrics.horizontalAdvance(button.text) + 28;
        // The first test keeps a button that starts a row where it is, even if it is too wide. In
        // an area from 0 to 200, a first button of 110 puts the second at 120; if that is 90 wide
        // it would end at 210, so it wraps.
        if (left > area.left() && left + width > area.right()) {
            left = area.left();
            top += buttonHeight + 8;
        }
        const QRectF shape(left, top, width, buttonHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(button.fill);
        painter.drawPath(continuousRectPath(shape, 10));
        painter.setFont(buttonStyle.font());
        painter.setPen(button.ink);
        painter.drawText(shape, Qt::AlignCenter, button.text);
        left += width + 10;
    }
    top += buttonHeight + gap;

    // The list card with one sample request.
    const PreviewTextStyle nameStyle = previewTextStyle(m_model, 13, QFont::DemiBold);
    const PreviewTextStyle codeStyle = previewTextStyle(m_model, 11.5);
    // The avatar or the two text lines, whichever is taller, with 12 above and below.
    const double cardHeight = qMax(36.0, lineHeight(nameStyle) + lineHeight(codeStyle)) + 24;
    const QRectF card(area.left(), top, area.width(), cardHeight);
    painter.setPen(QPen(m_model.border, 1));
    painter.setBrush(m_model.card);
    painter.drawPath(continuousRectPath(card, 14));

    const double avatarSize = 36;
    const QRectF avatar(card.left() + 12, card.center().y() - avatarSize / 2, avatarSize, avatarSize);
    // A copy, so thinning the colour leaves the model's primary opaque for the initials.
    QColor tint = m_model.primary;
    tint.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(avatar);
    painter.setFont(previewTextStyle(m_model, 10, QFont::DemiBold).font());
    painter.setPen(m_model.primary);
    painter.drawText(avatar, Qt::AlignCenter, sampleInitials);

    const PreviewTextStyle pillStyle = previewTextStyle(m_model, 11, QFont::DemiBold);
    const QFontMetricsF pillMetrics(pillStyle.font());
    const QString pillText = QStringLiteral("Em análise");
    const double pillWidth = pillMetrics.horizontalAdvance(pillText) + 20;
    // Placed from the right edge before the texts, which get the room that is left.
    const QRectF pill(card.right() - 12 - pillWidth, card.center().y() - (pillMetrics.height() + 8) / 2, pillWidth,
                      pillMetrics.height() + 8);
    QColor pillFill = m_model.accent;
    pillFill.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pillFill);
    painter.drawPath(continuousRectPath(pill, pill.height() / 2));
    painter.setFont(pillStyle.font());
    painter.setPen(m_model.accent);
    painter.drawText(pill, Qt::AlignCenter, pillText);

    const double textLeft = avatar.right() + 10;
    // In a card 400 wide the avatar ends at 48 and the text starts at 58; a pill 80 wide starts at
    // 308, which leaves 240 for the text.
    const double textWidth = pill.left() - 10 - textLeft;
    const double textTop = card.center().y() - (lineHeight(nameStyle) + lineHeight(codeStyle)) / 2;
    const double nameHeight =
        drawLine(painter, nameStyle, m_model.ink, sampleClient, QPointF(textLeft, textTop), textWidth);
    drawLine(painter, codeStyle, m_model.mutedInk, QStringLiteral("Pedido #EMP-0154"),
             QPointF(textLeft, textTop + nameHeight), textWidth);
}
