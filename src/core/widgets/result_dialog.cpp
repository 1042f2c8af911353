/*
 * Builds a modal panel with an icon, two texts and a button, sizes it once for the window behind
 * it, and animates it in and out. One animation serves both directions: its value is kept in
 * m_motionValue, combined with the frame supplied through setRouteFrame, and handed to the
 * graphics effect on the panel. The m_closing flag tells the shared finished handler whether the
 * dialog should end. Colours are derived from the palette and applied again when it changes.
 */
#include "core/widgets/result_dialog.h"

#include "core/widgets/dialog_geometry.h"
#include "core/widgets/elided_button.h"
#include "core/widgets/feedback_icon.h"
#include "core/widgets/motion_effect.h"
#include "core/widgets/rounded_panel.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Room left around the panel for its shadow. It serves as the layout margin on each side and is
// added twice to the width and the height in fitToWindow, so these have to agree.
constexpr int ShadowExtent = 10;

Glyph glyphOf(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::Success:
        return Glyph::Check;
    case FeedbackKind::Info:
        return Glyph::Warning;
    case FeedbackKind::Error:
        return Glyph::Cross;
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return Glyph::Warning;
}


} // namespace

ResultDialogMetrics resultDialogMetrics(QSize window)
{
    ResultDialogMetrics metrics;
    metrics.narrow = window.width() < 430;
    metrics.short_ = window.height() < 650;
    metrics.compact = metrics.narrow || metrics.short_;
    metrics.horizontalInset = metrics.narrow ? 20 : 24;
    metrics.verticalInset = metrics.short_ ? 14 : 28;
    metrics.maxPanelWidth = metrics.narrow ? 280 : 300;
    // 28 and 56 are twice the vertical insets 14 and 28, so the values must change together. A 400
    // by 600 window is both narrow and short: the panel may be 280 wide and 600 - 28 = 572 high.
    // qMax keeps the height from going negative in a tiny window.
    metrics.maxPanelHeight = qMax(0, window.height() - (metrics.short_ ? 28 : 56));
    metrics.topPadding = metrics.compact ? 18 : 22;
    return metrics;
}

// The metrics are taken from the parent's window here and not again, so a later resize of that
// window does not change the dialog. The order of the body matters: applyFrame needs the effect,
// applyColors the labels and button, and fitToWindow the complete content.
ResultDialog::ResultDialog(FeedbackKind kind, const QString &title, const QString &message,
                           QWidget *parent, Timings timings)
    : QDialog(parent), m_kind(kind), m_timings(timings), m_metrics(resultDialogMetrics(windowSizeFor(parent)))
{
    setObjectName(QStringLiteral("resultDialog"));
    setWindowTitle(title);
    setModal(true);
    makePanelWindow(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new RoundedPanel(this);
    m_panel->setObjectName(QStringLiteral("feedback-dialog-panel"));
    m_panel->setRadius(18);
    m_panel->setShadowExtent(ShadowExtent);
    outer->addWidget(m_panel);

    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(ShadowExtent, ShadowExtent, ShadowExtent, ShadowExtent);
    m_scroll = transparentScrollArea(m_panel);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    panelLayout->addWidget(m_scroll);

    auto *content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, m_metrics.topPadding, 20, 16);
    column->setSpacing(0);

    auto *icon = new FeedbackIcon(glyphOf(kind), feedbackColor(kind), content);
    icon->setObjectName(QStringLiteral("resultIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(14);

    m_title = new QLabel(title, content);
    m_title->setObjectName(QStringLiteral("resultTitleLabel"));
    // Plain text keeps Qt from interpreting a title or message that looks like markup; its tags
    // appear literally.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    m_title->setFont(sizedFont(font(), 15, QFont::Bold, -0.25));
    column->addWidget(m_title);
    column->addSpacing(6);

    m_message = new QLabel(message, content);
    m_message->setObjectName(QStringLiteral("resultMessageLabel"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setFont(sizedFont(font(), 13));
    column->addWidget(m_message);
    column->addSpacing(18);

    m_closeButton = new ElidedButton(QStringLiteral("Fechar"), content);
    m_closeButton->setObjectName(QStringLiteral("resultCloseButton"));
    m_closeButton->setFixedHeight(34);
    m_closeButton->setDefault(true);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setFont(sizedFont(font(), 13.5, QFont::DemiBold));
    column->addWidget(m_closeButton);
    connect(m_closeButton, &QPushButton::clicked, this, &ResultDialog::closeWithMotion);

    // Room beyond the content gathers below it, not between the texts.
    column->addStretch(1);
    m_scroll->setWidget(content);

    // The controller runs linearly; the frame maps it (see resultPanelFrame).
    m_effect = new MotionEffect(m_panel);
    m_panel->setGraphicsEffect(m_effect);
    // Without an opening motion the panel starts settled at 1, because showEvent then returns
    // before touching this value.
    m_motionValue = m_timings.forward.count() > 0 ? 0.0 : 1.0;
    m_motion.setStartValue(0.0);
    m_motion.setEndValue(1.0);
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_motionValue = value.toDouble();
        applyFrame();
    });
    // The opening ends with this signal too, so only m_closing may lead to done().
    connect(&m_motion, &QVariantAnimation::finished, this, [this] {
        if (m_closing)
            done(QDialog::Accepted);
    });
    applyFrame();

    applyColors();
    fitToWindow();
}

void ResultDialog::applyColors()
{
    const QPalette &colors = palette();
    const bool dark = widget_palette::isDark(colors);
    m_panel->setFill(widget_palette::panelFill(colors));
    m_panel->setBorder(widget_palette::panelBorder(colors), 0.8);

    // Starts from the label's own palette so that only the text role changes.
    QPalette titleColors = m_title->palette();
    titleColors.setColor(QPalette::WindowText, dark ? QColor(0xF5, 0xF5, 0xF7) : QColor(0x1D, 0x1D, 0x1F));
    m_title->setPalette(titleColors);
    QPalette messageColors = m_message->palette();
    messageColors.setColor(QPalette::WindowText, dark ? QColor(0x98, 0x98, 0x9D) : QColor(0x6E, 0x6E, 0x73));
    m_message->setPalette(messageColors);

    const QColor brand = widget_palette::primary(colors);
    const QColor text = widget_palette::readableOn(brand);
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 10px;"
                       " padding: 0 12px; }"
                       "QPushButton:hover { background-color: %3; }"
                       "QPushButton:pressed { background-color: %4; }")
            .arg(brand.name(), text.name(), brand.lighter(108).name(), brand.darker(110).name()));
}

// The route's frame is stored, not just applied, because the panel's own animation composes with
// the latest one on each step. Either source can change without losing the other.
void ResultDialog::setRouteFrame(ModalFrame frame)
{
    m_route = frame;
    applyFrame();
}

ModalFrame ResultDialog::panelFrame() const
{
    return modal_motion::compose(m_route, modal_motion::resultPanelFrame(m_motionValue));
}

void ResultDialog::applyFrame()
{
    const ModalFrame frame = panelFrame();
    m_effect->setFrame(frame.opacity, 0, frame.scale);
}

void ResultDialog::fitToWindow()
{
    const QSize window = windowSizeFor(parentWidget());
    // A 400 wide window leaves 400 - 2 * 20 = 360, so the limit of 280 applies and the dialog is
    // 300 wide with its shadow. A 300 wide window leaves 260, which gives 280.
    const int panelWidth = qMin(m_metrics.maxPanelWidth, qMax(0, window.width() - 2 * m_metrics.horizontalInset));
    const int width = panelWidth + 2 * ShadowExtent;
    QWidget *content = m_scroll->widget();
    // Measured as it will be shown: the application's style sheet sets the
    // fonts and paddings when the widgets are polished.
    ensurePolished();
    // The width is fixed before measuring because the wrapped labels get taller as they get
    // narrower.
    content->setFixedWidth(panelWidth);
    const int contentHeight = contentHeightFor(content, panelWidth);
    // A bar only when the content is taller than the room: a bar shown by the
    // first, provisional layout would otherwise stay and narrow the text.
    m_scroll->setVerticalScrollBarPolicy(contentHeight > m_metrics.maxPanelHeight ? Qt::ScrollBarAsNeeded
                                                                                 : Qt::ScrollBarAlwaysOff);
    // The height limit covers the panel alone, with the shadow added on top: content 200 high
    // under a limit of 572 gives a dialog 220 high.
    const int height = qMin(contentHeight, m_metrics.maxPanelHeight) + 2 * ShadowExtent;
    setFixedSize(width, height);
}

void ResultDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_timings.forward.count() <= 0)
        return;
    // Range and value are reset on each show because closeWithMotion leaves the same animation
    // running towards 0. The first frame is applied before the start, so the panel does not appear
    // settled for a moment.
    m_motion.stop();
    m_motion.setStartValue(0.0);
    m_motion.setEndValue(1.0);
    m_motion.setDuration(int(m_timings.forward.count()));
    m_motionValue = 0;
    applyFrame();
    m_motion.start();
}

void ResultDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ResultDialog::closeWithMotion()
{
    // A second call during the fade is ignored, so it cannot restart the motion.
    if (m_closing)
        return;
    // Set before the motion starts, since the finished handler reads it to decide whether to end
    // the dialog.
    m_closing = true;
    m_closeButton->setEnabled(false);
    if (m_timings.reverse.count() <= 0) {
        done(QDialog::Accepted);
        return;
    }
    // Back from wherever the opening got to, at the closing pace.
    m_motion.stop();
    m_motion.setStartValue(m_motionValue);
    m_motion.setEndValue(0.0);
    m_motion.setDuration(qMax(1, int(double(m_timings.reverse.count()) * m_motionValue)));
    m_motion.start();
}
