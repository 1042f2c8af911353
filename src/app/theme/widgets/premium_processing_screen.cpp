/*
 * Shows a waiting page: logo card, trade name, spinner, title and subtitle, centred over a radial
 * glow. The constructor builds the group once; restyle() refreshes its texts' colours and the
 * trade name whenever the brand or theme changes. Each show event replays the entrance, in which
 * m_entranceAnimation feeds setProgress() and that sets the frame of the group's graphics effect.
 * The glow is painted by the screen itself, so it stays still while the group moves.
 */
#include "app/theme/widgets/premium_processing_screen.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/app_palette.h"
#include "app/theme/brand_logo_source.h"
#include "app/theme/fluent_tokens.h"
#include "app/theme/motion.h"
#include "app/theme/processing_screen_rules.h"
#include "app/theme/shadow_painter.h"
#include "app/theme/text_style.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/brand_logo.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/motion_effect.h"
#include "core/widgets/orbalend_progress_indicator.h"

#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace {

constexpr double cardSide = 96;
constexpr double cardRadius = 26;

// The centred group; it paints the logo card's shadow and fill itself, so the
// shadow can spread beyond the card.
class ProcessingGroup : public QWidget
{
public:
    using QWidget::QWidget;
    // Nothing is painted while this is null. The card has to be a direct child of the group,
    // because its geometry() is read in the group's coordinates.
    QWidget *card = nullptr;

protected:
    // Qt paints a parent before its children, so the logo lands on top of this fill. The card's
    // position is read at each paint and follows the layout.
    void paintEvent(QPaintEvent *) override
    {
        if (!card)
            return;
        const bool dark = activeTheme().dark();
        const QRectF cardRect = QRectF(card->geometry());
        const ContinuousShape shape = FluentTokens::shape(cardRadius);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ShadowPainter::paint(painter, shape.path(cardRect), AppPalette::shadowStrong(dark));
        shape.paint(painter, cardRect, dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(Qt::white));
    }
};

QLabel *plainLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Without this, QLabel could take a name or title that contains tags for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

void styleLabel(QLabel *label, const QString &family, double size, int weight, double spacing, const QColor &color)
{
    applyTextStyle(label, TextStyle{family, size, weight, spacing, std::nullopt, color});
}

} // namespace

PremiumProcessingScreen::PremiumProcessingScreen(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("premiumProcessingScreen"));
    auto *group = new ProcessingGroup(this);
    m_group = group;
    m_group->setObjectName(QStringLiteral("processingGroup"));

    m_card = new QWidget(m_group);
    m_card->setObjectName(QStringLiteral("processingLogoCard"));
    m_card->setFixedSize(int(cardSide), int(cardSide));
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    cardLayout->addWidget(new BrandLogo(64, m_card), 0, Qt::AlignCenter);
    // Set only now because the card needs the group as its parent first.
    group->card = m_card;

    // Starts empty; restyle() fills in the name at the end of the constructor.
    m_tradeName = plainLabel(QString(), QStringLiteral("processingTradeName"), m_group);
    m_title = plainLabel(title, QStringLiteral("processingTitle"), m_group);
    m_subtitle = plainLabel(subtitle, QStringLiteral("processingSubtitle"), m_group);

    auto *groupLayout = new QVBoxLayout(m_group);
    // The vertical margins leave room for the card's shadow.
    groupLayout->setContentsMargins(24, 24, 24, 24);
    groupLayout->setSpacing(0);
    groupLayout->addWidget(m_card, 0, Qt::AlignHCenter);
    groupLayout->addSpacing(22);
    groupLayout->addWidget(m_tradeName);
    groupLayout->addSpacing(28);
    // With neither stroke width nor colour given, the spinner derives its stroke from the size and
    // takes the brand's primary colour.
    groupLayout->addWidget(new OrbalendProgressIndicator(26, std::nullopt, std::nullopt, m_group), 0,
                           Qt::AlignHCenter);
    groupLayout->addSpacing(14);
    groupLayout->addWidget(m_title);
    groupLayout->addSpacing(4);
    groupLayout->addWidget(m_subtitle);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    // The group spans the width, so its texts wrap only on a narrow window.
    layout->addWidget(m_group);
    layout->addStretch(1);

    m_entrance = new MotionEffect(m_group);
    // The widget takes ownership of the effect. It applies to the group with all its children, so
    // card, texts and spinner fade and move as one.
    m_group->setGraphicsEffect(m_entrance);
    m_entranceAnimation.setStartValue(0.0);
    m_entranceAnimation.setEndValue(1.0);
    m_entranceAnimation.setDuration(int(ProcessingScreenRules::entranceDuration.count()));
    // The curve is applied by the animation, so the values it reports are already eased.
    m_entranceAnimation.setEasingCurve(standardEasing());
    connect(&m_entranceAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toDouble()); });

    // All three signals lead to restyle(): the visuals carry the trade name, the theme the font
    // and brightness. The palette matters to the glow, which restyle() repaints through update().
    connect(&brandNotifiers().brandVisuals, &Notifier::changed, this, &PremiumProcessingScreen::restyle);
    connect(&brandNotifiers().brandPalette, &Notifier::changed, this, &PremiumProcessingScreen::restyle);
    connect(&activeTheme(), &ActiveTheme::changed, this, &PremiumProcessingScreen::restyle);
    // Has to come after the labels are created, as it writes to all three.
    restyle();
}

QString PremiumProcessingScreen::tradeName() const
{
    return m_tradeName->text();
}

QString PremiumProcessingScreen::title() const
{
    return m_title->text();
}

QString PremiumProcessingScreen::subtitle() const
{
    return m_subtitle->text();
}

void PremiumProcessingScreen::restyle()
{
    const AppTheme &theme = activeTheme().current();
    const bool dark = theme.dark;
    const QString family = theme.fontFamily;
    const QColor strong = dark ? QColor(0xF5, 0xF5, 0xF7) : QColor(0x1D, 0x1D, 0x1F);
    // Read anew each time, so a changed trade name appears while the screen is open.
    m_tradeName->setText(processingTradeName(brandNotifiers().brandVisuals.value()));
    styleLabel(m_tradeName, family, 22, 700, -0.5, strong);
    styleLabel(m_title, family, 15, 500, -0.2, strong);
    styleLabel(m_subtitle, family, 13, 400, 0, dark ? QColor(0x98, 0x98, 0x9D) : QColor(0x6E, 0x6E, 0x73));
    update();
}

// Takes progress from 0 to 1 after easing; easing it again here would distort the motion.
void PremiumProcessingScreen::setProgress(double eased)
{
    m_progress = eased;
    const ProcessingScreenRules::EntranceFrame frame = ProcessingScreenRules::entranceFrame(eased);
    m_entrance->setFrame(frame.opacity, frame.shiftDown, frame.scale);
}

void PremiumProcessingScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first frame is set before anything is painted, or the group could flash at its resting
    // place. Stopping first makes start() begin from 0 even when an entrance is still running.
    setProgress(0);
    m_entranceAnimation.stop();
    m_entranceAnimation.start();
}

void PremiumProcessingScreen::paintEvent(QPaintEvent *)
{
    const bool dark = activeTheme().dark();
    const QColor page = dark ? QColor(0x0B, 0x0B, 0x0D) : QColor(0xF5, 0xF5, 0xF7);
    const QColor primary = brandNotifiers().brandPalette.value().primary;
    const QSizeF screen = size();
    // Centre and radius depend on the window's size, so the gradient is built at each paint.
    QRadialGradient glow(ProcessingScreenRules::glowCentre(screen), ProcessingScreenRules::glowRadius(screen));
    glow.setColorAt(0, ProcessingScreenRules::glowColor(page, primary, dark));
    // The outer stop is the page colour, which a gradient also extends beyond its radius, so the
    // glow fades out without an edge.
    glow.setColorAt(1, page);
    QPainter painter(this);
    painter.fillRect(rect(), glow);
}
