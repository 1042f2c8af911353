/*
 * Builds a modal dialog around a body widget supplied by the caller: a header with title and close
 * button, a scrolling middle and, when there are actions, a footer. The constructor does nearly
 * all the work, nesting these in a RoundedPanel from top to bottom and working out the window size
 * last, from the finished content. Band and IconTile paint the parts that plain widgets don't
 * offer. The dialog connects nothing to the action widgets, so their effect is up to the caller,
 * and it keeps Escape from closing it.
 */
#include "core/widgets/premium_dialog.h"

#include "core/widgets/dialog_geometry.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/painted_glyph.h"
#include "core/widgets/rounded_panel.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used for the panel and for the footer's Band alike, so that their lower corners are rounded by
// the same amount.
constexpr int Radius = 22;
constexpr int ShadowExtent = 10;

// A band with a hairline on one edge; the footer's band also follows the
// dialog's lower rounded corners so that nothing pokes out of the shape.
class Band : public QWidget
{
public:
    Band(QColor fill, QColor line, bool lineOnTop, bool roundBottom, QWidget *parent)
        : QWidget(parent), m_fill(fill), m_line(line), m_lineOnTop(lineOnTop), m_roundBottom(roundBottom)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        // The header passes a transparent fill and gets just its line, letting the panel's own
        // colour show.
        if (m_fill.alpha() > 0) {
            QPainterPath shape;
            if (m_roundBottom) {
                // Rounds all four corners, then squares the upper two again by uniting the shape
                // with a rectangle over its top half. At a height of 70 that rectangle reaches
                // down to 35, past the 22 of the corners.
                shape.addRoundedRect(area, Radius, Radius);
                QPainterPath top;
                top.addRect(area.adjusted(0, 0, 0, -area.height() / 2));
                shape = shape.united(top);
            } else {
                shape.addRect(area);
            }
            painter.fillPath(shape, m_fill);
        }
        painter.setPen(QPen(m_line, 0.8));
        // Half the pen's 0.8 width, so the whole line lies inside the widget: at a height of 70
        // the lower line is centred on 69.6 and covers 69.2 to 70. On the edge itself, half of it
        // would be clipped.
        const qreal y = m_lineOnTop ? 0.4 : area.height() - 0.4;
        painter.drawLine(QPointF(0, y), QPointF(area.width(), y));
    }

private:
    QColor m_fill;
    QColor m_line;
    bool m_lineOnTop;
    bool m_roundBottom;
};

// The icon on a tile of the primary colour at 12 %.
class IconTile : public QWidget
{
public:
    IconTile(QIcon icon, QColor tint, QWidget *parent) : QWidget(parent), m_icon(std::move(icon)), m_tint(tint)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(widget_palette::withOpacity(m_tint, 0.12));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        // Centred in the fixed 40 × 40 tile: 10 + 20 + 10.
        m_icon.paint(&painter, QRect(10, 10, 20, 20));
    }

private:
    QIcon m_icon;
    QColor m_tint;
};

} // namespace

// A null icon, a missing subtitle or an empty action list simply leaves its part out, and a null
// body leaves the middle blank. The layout makes the body a child of the dialog's widgets, so it
// is destroyed with them unless the caller takes it out first.
PremiumDialog::PremiumDialog(const QString &title, QWidget *body, QList<QWidget *> actions, const QIcon &icon,
                             std::optional<QString> subtitle, int maxWidth, QWidget *parent)
    : QDialog(parent), m_body(body)
{
    setObjectName(QStringLiteral("premiumDialog"));
    setWindowTitle(title);
    setModal(true);
    makePanelWindow(this);

    const QPalette colors = palette();
    const QColor outline = widget_palette::outlineVariant(colors);
    const QColor primary = widget_palette::primary(colors);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new RoundedPanel(this);
    panel->setObjectName(QStringLiteral("premiumPanel"));
    panel->setRadius(Radius);
    panel->setShadowExtent(ShadowExtent);
    panel->setFill(widget_palette::surface(colors));
    panel->setBorder(outline, 0.8);
    outer->addWidget(panel);

    auto *column = new QVBoxLayout(panel);
    // One more than the shadow, so that the bands don't paint over the panel's 0.8 border.
    column->setContentsMargins(ShadowExtent + 1, ShadowExtent + 1, ShadowExtent + 1, ShadowExtent + 1);
    column->setSpacing(0);

    auto *header = new Band(Qt::transparent, outline, false, false, panel);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 22, 16, 20);
    headerRow->setSpacing(16);
    if (!icon.isNull())
        headerRow->addWidget(new IconTile(icon, primary, header), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    auto *titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("premiumTitleLabel"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(sizedFont(font(), 20, QFont::DemiBold, -0.4));
    titles->addWidget(titleLabel);
    if (subtitle) {
        auto *subtitleLabel = new QLabel(*subtitle, header);
        subtitleLabel->setObjectName(QStringLiteral("premiumSubtitleLabel"));
        subtitleLabel->setTextFormat(Qt::PlainText);
        subtitleLabel->setWordWrap(true);
        subtitleLabel->setFont(sizedFont(font(), 12));
        QPalette subtitleColors = subtitleLabel->palette();
        subtitleColors.setColor(QPalette::WindowText, widget_palette::onSurfaceVariant(colors));
        subtitleLabel->setPalette(subtitleColors);
        titles->addWidget(subtitleLabel);
    }
    headerRow->addLayout(titles, 1);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("premiumCloseButton"));
    close->setToolTip(QStringLiteral("Fechar janela"));
    close->setAccessibleName(QStringLiteral("Fechar janela"));
    close->setAutoRaise(true);
    close->setIcon(glyphIcon(Glyph::Close, widget_palette::onSurface(colors), 16));
    close->setIconSize(QSize(16, 16));
    close->setCursor(Qt::PointingHandCursor);
    headerRow->addWidget(close, 0, Qt::AlignTop);
    // As keyPressEvent swallows Escape, this button is the way to reject that the dialog itself
    // offers.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    column->addWidget(header);

    auto *scroll = transparentScrollArea(panel);
    scroll->setObjectName(QStringLiteral("premiumBodyScroll"));
    scroll->viewport()->setAutoFillBackground(false);
    auto *bodyBox = new QWidget(scroll);
    bodyBox->setAutoFillBackground(false);
    auto *bodyLayout = new QVBoxLayout(bodyBox);
    bodyLayout->setContentsMargins(24, 24, 24, 24);
    if (body)
        bodyLayout->addWidget(body);
    // Takes up spare height, so a short body stays at the top instead of being spread out.
    bodyLayout->addStretch(1);
    scroll->setWidget(bodyBox);
    // The stretch gives the middle the height left by header and footer, which stay in place while
    // the body scrolls.
    column->addWidget(scroll, 1);

    if (!actions.isEmpty()) {
        auto *footer = new Band(widget_palette::surfaceContainerLow(colors), outline, true, true, panel);
        auto *footerLayout = new QHBoxLayout(footer);
        footerLayout->setContentsMargins(24, 16, 24, 16);
        auto *flowBox = new QWidget(footer);
        auto *flow = new FlowLayout(flowBox, 10, 10);
        for (QWidget *action : actions)
            flow->addWidget(action);
        // Pushes the actions to the right edge.
        footerLayout->addStretch(1);
        footerLayout->addWidget(flowBox);
        column->addWidget(footer);
    }

    // Comes after the content because sizeHint depends on it. For a maxWidth of 560 and a 1000 ×
    // 800 window, the width is 560 + 20 = 580 and the height at most 704 + 20 = 724. A window 300
    // wide gives max(320, 260) + 20 = 340, though a maxWidth below 320 still wins.
    const QSize window = windowSizeFor(parent);
    const int width = qMin(maxWidth, qMax(320, window.width() - 40)) + 2 * ShadowExtent;
    const int maxHeight = int(window.height() * 0.88) + 2 * ShadowExtent;
    resize(width, qMin(maxHeight, sizeHint().height()));
    // The limit equals the initial width, so the dialog can't be widened, but a short one can grow
    // up to maxHeight.
    setMaximumSize(width, maxHeight);
}

// QDialog would answer Escape with reject, so the key is stopped before it gets there; accepting
// it also keeps it from passing on to a parent widget. Other keys keep QDialog's handling, such as
// Enter for the default button.
void PremiumDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
