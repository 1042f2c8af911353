/*
 * Draws a push button whose content is made of child widgets: a two-page stack for icon or
 * spinner, and a label beside it. setBusy() switches the page, the enabled state and the words
 * together. showLabel() fits the current words to the button's width and runs again after anything
 * that can change the fit: a resize, a new busy state or a new font from restyle().
 */
#include "features/auth/presentation/auth_primary_button.h"

#include "app/theme/design_system_icons.h"
#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "core/widgets/orbalend_progress_indicator.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/measured_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

AuthPrimaryButton::AuthPrimaryButton(char32_t icon, const QString &label, const QString &busyLabel,
                                     std::optional<QColor> spinnerColor, QWidget *parent)
    : QPushButton(parent), m_icon(icon), m_label(label), m_busyLabel(busyLabel), m_spinnerColor(spinnerColor)
{
    setButtonVariant(this, ButtonVariant::filled);
    setMinimumHeight(48);
    setCursor(Qt::PointingHandCursor);
    // The words sit in a child label and the button's own text stays empty, so assistive tools
    // need the name set here. It stays the same while busy.
    setAccessibleName(label);

    // The spinner is held in an 18 × 18 box, the icon's room.
    m_lead = new QStackedWidget(this);
    m_lead->setFixedSize(18, 18);
    // Presses on the icon must reach the button beneath, and the same goes for the label.
    m_lead->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconLabel = new QLabel(m_lead);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    auto *spinnerBox = new QWidget(m_lead);
    auto *spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new OrbalendProgressIndicator(18, 2, m_spinnerColor.value_or(QColor(Qt::white)), spinnerBox);
    spinner->setObjectName(QStringLiteral("busySpinner"));
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    // The order of adding fixes the page numbers setBusy() uses: 0 for the icon, 1 for the
    // spinner.
    m_lead->addWidget(m_iconLabel);
    m_lead->addWidget(spinnerBox);

    m_text = new MeasuredLabel(label, this);
    m_text->setObjectName(QStringLiteral("primaryButtonLabel"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Its room comes from the button's width (see showLabel), not the other way.
    m_text->setMinimumWidth(1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->setSpacing(8);
    // With its twin at the end, this keeps the icon and label centred as a pair.
    layout->addStretch(1);
    layout->addWidget(m_lead);
    layout->addWidget(m_text);
    layout->addStretch(1);

    connect(&activeTheme(), &ActiveTheme::changed, this, &AuthPrimaryButton::restyle);
    // Comes after the layout is installed, since showLabel() reads its margins and spacing.
    restyle();
}

void AuthPrimaryButton::setBusy(bool busy)
{
    m_busy = busy;
    m_lead->setCurrentIndex(busy ? 1 : 0);
    setEnabled(!busy);
    showLabel();
}

QString AuthPrimaryButton::currentLabel() const
{
    return m_busy ? m_busyLabel : m_label;
}

QSize AuthPrimaryButton::sizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    // Measures the full label, not the shortened text on show; otherwise a button once narrowed
    // would never ask for its room back. A label 100 wide gives 20 + 18 + 8 + 100 + 20 = 166.
    const int text = m_text->fontMetrics().horizontalAdvance(currentLabel());
    return QSize(margins.left() + m_lead->width() + layout()->spacing() + text + margins.right(), 48);
}

QSize AuthPrimaryButton::minimumSizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    // Leaves the text out, so the button can shrink to 66 wide.
    return QSize(margins.left() + m_lead->width() + layout()->spacing() + margins.right(), 48);
}

void AuthPrimaryButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    showLabel();
}

void AuthPrimaryButton::showLabel()
{
    const QMargins margins = layout()->contentsMargins();
    // What is left for the text: a button 160 wide has 160 - 20 - 20 - 18 - 8 = 94. Below 66 this
    // turns negative, hence the floor of 0 further down.
    const int room = width() - margins.left() - margins.right() - m_lead->width() - layout()->spacing();
    const QString label = currentLabel();
    // Applies any pending style first, so that the metrics are those of the final font.
    m_text->ensurePolished();
    m_text->setText(m_text->fontMetrics().elidedText(label, Qt::ElideRight, std::max(0, room)));
    // The full label becomes the tooltip only when it was shortened.
    setToolTip(m_text->text() == label ? QString() : label);
}

void AuthPrimaryButton::restyle()
{
    const AppTheme &theme = activeTheme().current();
    const QColor ink = theme.scheme.onPrimary;
    m_iconLabel->setPixmap(iconForGlyph(designSystemIcon(m_icon), ink).pixmap(18, 18));
    applyTextStyle(m_text, TextStyle{theme.fontFamily, 15, 600, 0, std::nullopt, ink});
    showLabel();
}
