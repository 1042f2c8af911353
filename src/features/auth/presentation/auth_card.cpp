/*
 * Paints the card in layers, from its shadow and brand glow up to the fill, border and top
 * highlight, and offers the page the two blurred circles behind it. Blurring is started early:
 * prepareBackdrop does it for the circles and resizeEvent for the card's own shadows until the
 * first paint. Preparing and painting draw on the same helpers, shadows() and backdropCircles(),
 * so that both ask for the same shapes and colours. Colours are read from the active theme and
 * brand palette at each use, and a change of either repaints the card.
 */
#include "features/auth/presentation/auth_card.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/app_palette.h"
#include "app/theme/color_rules.h"
#include "app/theme/continuous_corners.h"
#include "app/theme/shadow_painter.h"
#include "app/theme/widgets/active_theme.h"

#include <QLinearGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double radius = 28;
const QColor indigo(0x58, 0x56, 0xD6);

QPainterPath circle(const QPointF &centre, double diameter)
{
    QPainterPath path;
    path.addEllipse(centre, diameter / 2, diameter / 2);
    return path;
}

// The brand glow under the card; it sits 10 inside the card's outline
// before it is blurred.
ShadowLayers glow(const QColor &primary, bool dark)
{
    return {ShadowLayer{{0, 24}, 60, atPercent(primary, dark ? 18 : 10)}};
}

} // namespace

int AuthCard::shadowReach()
{
    const QMarginsF strong = ShadowPainter::extent(AppPalette::shadowStrong(activeTheme().dark()));
    // Colour and darkness change only the tint of the glow, not its offset or blur, so any values
    // do here. The 10 is taken off because the glow's shape starts 10 inside the card.
    const QMarginsF brand = ShadowPainter::extent(glow(Qt::black, false)) - QMarginsF(10, 10, 10, 10);
    // The upper sides are left out of the maximum, and the result is rounded up so that no
    // fraction of a pixel is cut off.
    return int(std::ceil(std::max({strong.left(), strong.right(), strong.bottom(), brand.bottom(), brand.left()})));
}

namespace {

struct Circle
{
    QPointF offset;   // of its centre from the card's corner
    double diameter;
    QColor color;
};

// The two circles, at the card's top-right and bottom-left corners.
std::array<Circle, 2> backdropCircles(bool dark, const QColor &primary)
{
    // Offsets point into the card. On a card 400 wide the first centre lies at x = 380, and with a
    // radius of 90 the circle reaches 70 past the right edge before blurring.
    return {Circle{{-20, 20}, 180, atPercent(primary, dark ? 30 : 22)},
            Circle{{20, -20}, 200, atPercent(indigo, dark ? 26 : 16)}};
}

constexpr double backdropBlur = 48;

} // namespace

void AuthCard::paintBackdrop(QPainter &painter, const QRectF &card)
{
    const bool dark = activeTheme().dark();
    const QColor primary = brandNotifiers().brandPalette.value().primary;
    const std::array<Circle, 2> circles = backdropCircles(dark, primary);
    // The painter belongs to the caller, so its render hints are put back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ShadowPainter::paint(painter, circle(card.topRight() + circles[0].offset, circles[0].diameter),
                         {ShadowLayer{{0, 0}, backdropBlur, circles[0].color}});
    ShadowPainter::paint(painter, circle(card.bottomLeft() + circles[1].offset, circles[1].diameter),
                         {ShadowLayer{{0, 0}, backdropBlur, circles[1].color}});
    painter.restore();
}

void AuthCard::prepareBackdrop(double devicePixelRatio)
{
    // Where a circle lies does not change its blur.
    for (const Circle &each : backdropCircles(activeTheme().dark(), brandNotifiers().brandPalette.value().primary))
        ShadowPainter::prepare(circle(QPointF(0, 0), each.diameter), {ShadowLayer{{0, 0}, backdropBlur, each.color}},
                               devicePixelRatio);
}

// The two outlines with their layers, kept together so that resizeEvent prepares exactly what
// paintEvent paints.
struct AuthCard::Shadows
{
    QPainterPath card;
    ShadowLayers cardLayers;
    QPainterPath glow;
    ShadowLayers glowLayers;
};

AuthCard::Shadows AuthCard::shadows() const
{
    const bool dark = activeTheme().dark();
    const QColor primary = brandNotifiers().brandPalette.value().primary;
    const QRectF card = cardRect();
    // The glow's outline is 10 smaller on each side: a card 400 wide has a glow shape 380 wide.
    return {continuousRectPath(card, radius), AppPalette::shadowStrong(dark),
            continuousRectPath(card.adjusted(10, 10, -10, -10), radius), glow(primary, dark)};
}

void AuthCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Before the first paint the page paints its other side first: time to
    // blur these beside it. Later resizes paint at once.
    if (m_painted || cardRect().isEmpty())
        return;
    const Shadows shadow = shadows();
    ShadowPainter::prepare(shadow.card, shadow.cardLayers, devicePixelRatioF());
    ShadowPainter::prepare(shadow.glow, shadow.glowLayers, devicePixelRatioF());
}

AuthCard::AuthCard(QWidget *content, QMargins padding, int bleed, QWidget *parent) : AuthCard(padding, bleed, parent)
{
    setContent(content);
}

AuthCard::AuthCard(QMargins padding, int bleed, QWidget *parent) : QWidget(parent), m_padding(padding), m_bleed(bleed)
{
    setObjectName(QStringLiteral("authCard"));
    // The layout installs itself on the widget and must exist before updateMargins and setContent,
    // which use layout() unchecked.
    new QVBoxLayout(this);
    updateMargins();
    connect(&activeTheme(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
    connect(&brandNotifiers().brandPalette, &Notifier::changed, this, qOverload<>(&QWidget::update));
}

void AuthCard::setContent(QWidget *content)
{
    Q_ASSERT(!m_content);
    m_content = content;
    // Adding to the layout also makes the content a child of this card if it was not one yet.
    layout()->addWidget(content);
}

void AuthCard::setPadding(QMargins padding)
{
    m_padding = padding;
    updateMargins();
}

void AuthCard::setBleed(int bleed)
{
    m_bleed = bleed;
    updateMargins();
}

void AuthCard::updateMargins()
{
    // The content keeps clear of both the bleed and the padding: a padding of 24 with a bleed of
    // 32 puts it 56 from the widget's edge.
    layout()->setContentsMargins(m_padding + QMargins(m_bleed, m_bleed, m_bleed, m_bleed));
    update();
}

QRectF AuthCard::cardRect() const
{
    // A widget narrower than twice the bleed gives a negative width: 60 with a bleed of 32 leaves
    // -4. resizeEvent skips such an empty card.
    return QRectF(rect()).adjusted(m_bleed, m_bleed, -m_bleed, -m_bleed);
}

void AuthCard::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = activeTheme().current();
    const bool dark = theme.dark;
    const QColor primary = brandNotifiers().brandPalette.value().primary;
    const QColor base = dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white);
    const QRectF card = cardRect();
    const QPainterPath shape = continuousRectPath(card, radius);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on resizeEvent prepares nothing more.
    m_painted = true;

    const Shadows shadow = shadows();
    // Both shadows go first, so that the opaque fill covers the part that lies under the card.
    ShadowPainter::paint(painter, shadow.card, shadow.cardLayers);
    ShadowPainter::paint(painter, shadow.glow, shadow.glowLayers);

    QLinearGradient fill(card.topLeft(), card.bottomRight());
    // Brand tint at the top left, the plain base at 45 percent of the diagonal, and an indigo tint
    // at the bottom right; the dark theme takes stronger tints.
    fill.setColorAt(0, lerpColor(base, primary, dark ? 0.18 : 0.11));
    fill.setColorAt(0.45, base);
    fill.setColorAt(1, lerpColor(base, indigo, dark ? 0.12 : 0.07));
    painter.fillPath(shape, fill);

    const QColor border = dark ? atPercent(Qt::white, 8) : atPercent(theme.scheme.outlineVariant, 70);
    // A stroke is centred on its path, so moving in by 0.4, half the pen's 0.8, keeps its outer
    // edge on the card's outline.
    painter.strokePath(continuousRectPath(card.adjusted(0.4, 0.4, -0.4, -0.4), radius), QPen(border, 0.8));

    // Starts 40 in from each side, more than the corner radius of 28. The half pixel centres the
    // pen of width 1 on the card's first row.
    const QLineF highlight(card.left() + 40, card.top() + 0.5, card.right() - 40, card.top() + 0.5);
    QLinearGradient line(highlight.p1(), highlight.p2());
    line.setColorAt(0, Qt::transparent);
    // Strongest in the middle and fading to nothing at both ends; on a card 400 wide it runs from
    // 40 to 360 and peaks at 200.
    line.setColorAt(0.5, atPercent(Qt::white, dark ? 22 : 90));
    line.setColorAt(1, Qt::transparent);
    painter.setPen(QPen(QBrush(line), 1));
    painter.drawLine(highlight);
}
