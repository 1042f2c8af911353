/*
 * Lays a label over an input that rests inside it like a placeholder and moves up when the field
 * is focused, has a value or is set to float. Signals and filtered focus events of the input lead
 * to refresh(), which picks the target and animates m_progress or jumps there. From m_progress,
 * applyFonts() derives the label's look and placeLabel() its rectangle, in that order.
 */
#include "core/widgets/floating_label_field.h"

#include "core/widgets/floating_label_geometry.h"
#include "core/widgets/widget_fonts.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

// Draws the text itself so that a label too long for its rectangle ends in an ellipsis instead of
// being clipped.
void FloatingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

FloatingLabelField::FloatingLabelField(const QString &label, QWidget *input, bool alwaysFloats, QWidget *parent)
    : QWidget(parent), m_input(input), m_alwaysFloats(alwaysFloats)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(input);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_label = new FloatingLabel(label, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setBuddy(input);
    // Clicks on a resting label reach the input under it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The resting label overlaps the input, so it must stand above it in the stacking order.
    m_label->raise();

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(animationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        applyFonts();
        placeLabel();
    });

    // The label's sizes derive from the application font.
    onApplicationFontChange(this, [this] {
        applyFonts();
        placeLabel();
    });
    // Focus and geometry changes happen on the input, not on this widget, so they are watched from
    // outside.
    input->installEventFilter(this);
    if (auto *edit = qobject_cast<QLineEdit *>(input))
        connect(edit, &QLineEdit::textChanged, this, [this] { refresh(true); });
    else if (auto *combo = qobject_cast<QComboBox *>(input))
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { refresh(true); });
    // Comes last because it needs the label, layout and animation. Without animation it runs
    // through even when the state is unchanged, which sets the first fonts, margin and position.
    refresh(false);
}

bool FloatingLabelField::inputHasValue() const
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_input))
        return !edit->text().isEmpty();
    // An index of -1 means nothing is selected. Inputs of other kinds count as empty, so their
    // label floats by focus or by m_alwaysFloats.
    if (auto *combo = qobject_cast<QComboBox *>(m_input))
        return combo->currentIndex() >= 0;
    return false;
}

void FloatingLabelField::refresh(bool animate)
{
    const bool floating = floating_label::floats(m_alwaysFloats, m_input->hasFocus(), inputHasValue());
    const bool changed = floating != m_floating;
    m_floating = floating;
    // Typing more text does not change the state, so a running animation is left alone and the
    // label is just placed again.
    if (!changed && animate) {
        placeLabel();
        return;
    }
    const qreal target = floating ? 1 : 0;
    m_animation->stop();
    // Off screen there is nothing to watch: jump to the end.
    if (animate && isVisible()) {
        // Continues from where the label is now, so losing focus halfway up does not make it jump.
        m_animation->setStartValue(m_progress);
        m_animation->setEndValue(target);
        m_animation->start();
        return;
    }
    m_progress = target;
    applyFonts();
    placeLabel();
}

void FloatingLabelField::applyFonts()
{
    const QFont base = QApplication::font();
    // Runs in a straight line from 1 at rest to floatedScale when fully up.
    const qreal scale = 1 + (floating_label::floatedScale - 1) * m_progress;
    // Weight and colour role have no steps in between, so both switch at the halfway point.
    const bool up = m_progress >= 0.5;
    setFontKept(m_label, sizedFont(base, restingPixels * scale, up ? QFont::Medium : QFont::Normal));
    // Up, the label takes the brand's text colour; at rest the muted one.
    m_label->setForegroundRole(up ? QPalette::Link : QPalette::PlaceholderText);
    // Measured with the resting font and not the animated one, so the space above the input stays
    // the same while the label moves and the input does not shift.
    const qreal restingHeight = QFontMetricsF(sizedFont(base, restingPixels)).height();
    const int room = floating_label::roomAbove(restingHeight);
    if (m_layout->contentsMargins().top() != room)
        m_layout->setContentsMargins(0, room, 0, 0);
}

qreal FloatingLabelField::restingLeft() const
{
    // An empty line edit's cursor stands where its text starts (after the
    // padding and a leading icon).
    if (auto *edit = qobject_cast<QLineEdit *>(m_input); edit && edit->text().isEmpty())
        return QRectF(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect()).center().x();
    // Once there is text the cursor may stand anywhere in it, so the position last measured while
    // the edit was empty is used. A combo box has no such measurement and keeps the stored value.
    return m_restingLeft;
}

qreal FloatingLabelField::restingRight() const
{
    if (qobject_cast<QComboBox *>(m_input))
        return 40;   // the arrow's part of the box
    // The icons of a line edit are tool buttons at its ends.
    qreal right = floating_label::floatedInset;
    for (const QToolButton *button : m_input->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        // Only visible buttons starting in the right half count; the leading side is covered by
        // restingLeft(). In an input 300 wide, a button at 270 reserves 300 - 270 + 4 = 34, and
        // the leftmost such button decides.
        if (button->isVisible() && button->x() > m_input->width() / 2)
            right = qMax(right, qreal(m_input->width() - button->x() + 4));
    }
    return right;
}

void FloatingLabelField::placeLabel()
{
    // Stored before use, so that later calls can fall back on it when the edit has text.
    m_restingLeft = restingLeft();
    floating_label::Frame frame;
    // The input and the label are both children of this widget, so the geometry needs no
    // conversion.
    frame.box = QRectF(m_input->geometry());
    frame.restingLeft = m_restingLeft;
    frame.restingRight = restingRight();
    frame.restingHeight = QFontMetricsF(sizedFont(QApplication::font(), restingPixels)).height();
    const floating_label::Placement placement = floating_label::place(frame, m_progress);
    // Rounds outwards to whole pixels, so the label is never smaller than the computed rectangle.
    m_label->setGeometry(placement.rect.toAlignedRect());
}

bool FloatingLabelField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input) {
        switch (event->type()) {
        // Qt has already moved the focus when these events arrive, so hasFocus() in refresh()
        // gives the new state.
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            refresh(true);
            break;
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
            // After the input has placed its own icons.
            QMetaObject::invokeMethod(this, &FloatingLabelField::placeLabel, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    // The events are observed and not consumed here, so the input still handles them itself.
    return QWidget::eventFilter(watched, event);
}

void FloatingLabelField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabel();
}


