/*
 * Opens and closes a section by animating one number, the progress from 0 to 1. A click on the
 * header calls setOpen(), which starts the animation or, off screen, jumps to the end; either way
 * reveal() turns the arrow and limits the height of the body. m_open holds the state aimed at,
 * m_progress the one shown, and they differ while the animation runs.
 */
#include "core/widgets/expansion_tile.h"

#include "core/widgets/painted_glyph.h"
#include "core/widgets/style_properties.h"
#include "core/widgets/widget_palette.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

ExpansionHeader::ExpansionHeader(const QString &title, QWidget *parent) : QPushButton(title, parent)
{
    setStyleProperty(this, "expansionHeader", true);
    // In a dialog, push buttons are auto-default, and Enter could then toggle the section.
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ExpansionHeader::setTurn(qreal turn)
{
    m_turn = turn;
    update();
}

void ExpansionHeader::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr qreal arrow = 18;
    // The arrow's centre lies 12 + 9 = 21 from the right edge. Moving the origin there makes the
    // rotation turn the arrow on the spot.
    const QPointF centre(width() - 12 - arrow / 2, height() / 2.0);
    painter.translate(centre);
    painter.rotate(180 * m_turn);
    paintGlyph(painter, Glyph::ChevronDown, QRectF(-arrow / 2, -arrow / 2, arrow, arrow),
               widget_palette::onSurfaceVariant(palette()));
}

QEasingCurve ExpansionTile::openingCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.22, 1.0), QPointF(0.36, 1.0), QPointF(1.0, 1.0));
    return curve;
}

ExpansionTile::ExpansionTile(const QString &title, QWidget *content, bool open, QWidget *parent)
    : QWidget(parent), m_open(open), m_progress(open ? 1 : 0)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ExpansionHeader(title, this);
    m_header->setObjectName(QStringLiteral("expansionHeader"));
    column->addWidget(m_header);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("expansionBody"));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(12, 4, 12, 8);
    bodyLayout->addWidget(content);
    column->addWidget(m_body);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(openMilliseconds);
    m_animation->setEasingCurve(openingCurve());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        reveal(value.toReal());
    });
    connect(m_header, &QPushButton::clicked, this, [this] { setOpen(!m_open); });
    // Brings the arrow and body into the initial state without animation or a toggled() signal.
    reveal(m_progress);
}

void ExpansionTile::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    m_animation->stop();
    if (isVisible()) {
        // Starting from the progress shown now lets a click halfway reverse the movement without a
        // jump.
        m_animation->setStartValue(m_progress);
        m_animation->setEndValue(open ? 1.0 : 0.0);
        m_animation->start();
    } else {
        reveal(open ? 1 : 0);
    }
    // Sent as soon as the state flips, so listeners hear it before the animation has ended.
    emit toggled(open);
}

void ExpansionTile::reveal(qreal progress)
{
    m_progress = progress;
    m_header->setTurn(progress);
    // A closed body is hidden and not just flat, so it takes no room in the layout and its fields
    // cannot be reached by keyboard.
    m_body->setVisible(progress > 0);
    if (progress >= 1) {
        // Open: the content takes whatever height it needs.
        m_body->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // The content is revealed from the top: its height grows with the progress.
    const int width = m_body->width() > 0 ? m_body->width() : this->width();
    // Wrapped content needs a height that depends on the width. A full height of 200 at progress
    // 0.25 limits the body to 50.
    const int full = m_body->hasHeightForWidth() ? m_body->heightForWidth(width) : m_body->sizeHint().height();
    m_body->setMaximumHeight(int(std::lround(full * progress)));
}
