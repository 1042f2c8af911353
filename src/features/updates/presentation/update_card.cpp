/*
 * Offers a newer build in two ways: a dialog for a check the user asks for, and a card that checks
 * by itself when first shown. Both get their answer from UpdateChecker and open the download
 * through openAppUpdate. After each wait the code tests that its widget still exists before
 * touching it, because the user may have closed the screen meanwhile. The checker, launcher and
 * dialog service are held by reference and must outlive the operations that use them.
 */
#include "features/updates/presentation/update_card.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "core/platform/url_launcher.h"
#include "core/widgets/apple_alert.h"
#include "core/widgets/dialog_service.h"
#include "core/widgets/operation_feedback.h"
#include "features/updates/application/update_checker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const IconGlyph kDownloadIcon = fluentRegular(0xF151);

QColor orFallback(const QColor &preferred, const QColor &fallback)
{
    return preferred.isValid() ? preferred : fallback;
}

} // namespace

// The update is taken by value, so replacing the card's m_update during the wait cannot affect it.
// Catching everything also lets the card start this without awaiting it.
QCoro::Task<> openAppUpdate(UrlLauncher &launcher, AppUpdate update)
{
    try {
        co_await launcher.open(update.downloadUrl);
    } catch (...) {
        // Nothing to tell: the address stays in the dialog's text.
    }
}

QString updateOfferText(const AppUpdate &update, const QString &siteName)
{
    return update.label() + QStringLiteral(" está disponível em ") + siteName
        + QStringLiteral(". Descarregue o instalador e execute-o; os seus dados ficam no servidor.");
}

QCoro::Task<> checkForUpdates(DialogService &dialogs, QPointer<QWidget> context, const UpdateChecker &checker,
                              UrlLauncher &launcher, QString siteName)
{
    const std::optional<AppUpdate> update = co_await checker.check();
    // A screen that was closed or merely hidden during the check gets no dialog, neither the offer
    // nor the confirmation.
    if (!context || !context->isVisible())
        co_return;
    if (!update) {
        co_await showFeedbackDialog(dialogs, context,
                                    QStringLiteral("Está a usar a versão mais recente (%1, build %2).")
                                        .arg(kAppVersion)
                                        .arg(kAppBuildNumber),
                                    FeedbackKind::Success, true, QStringLiteral("Orbalend actualizado"));
        co_return;
    }
    const QList<AppleAlertAction> actions{
        {QStringLiteral("Mais tarde"), QStringLiteral("later"), false, false, QStringLiteral("updateLaterButton")},
        {QStringLiteral("Descarregar"), QStringLiteral("download"), true, false, QStringLiteral("updateDownloadButton")},
    };
    OwnedDialog<AppleAlert> offer(new AppleAlert(QStringLiteral("Nova versão disponível"),
                                                 updateOfferText(*update, siteName), std::nullopt, std::nullopt,
                                                 actions, context));
    offer->setObjectName(QStringLiteral("updateOfferDialog"));
    co_await dialogs.run(offer.get());
    // The dialog can be gone after the wait, hence the test of offer first. Closing it without a
    // choice leaves chosen() empty and counts as "later".
    const bool download = offer && offer->chosen() && offer->chosen()->toString() == QLatin1String("download");
    if (download)
        co_await openAppUpdate(launcher, *update);
}

UpdateCard::UpdateCard(const UpdateChecker &checker, UrlLauncher &launcher, QWidget *parent)
    : QWidget(parent), m_checker(checker), m_launcher(launcher)
{
    setObjectName(QStringLiteral("updateCard"));
    setCursor(Qt::PointingHandCursor);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 4);
    m_content = new QWidget;
    outer->addWidget(m_content);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    m_icon = new QLabel;
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(QStringLiteral("Nova versão disponível"));
    m_title->setObjectName(QStringLiteral("updateCardTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("updateCardLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    QFont small = m_label->font();
    // Converts 11.5 pixels to points at 96 dots per inch, giving 8.625.
    small.setPointSizeF(11.5 * 0.75);
    m_label->setFont(small);
    texts->addWidget(m_title);
    texts->addWidget(m_label);
    row->addLayout(texts, 1);
    connect(&activeTheme(), &ActiveTheme::changed, this, &UpdateCard::sync);
    // Run once before any check, so the card starts collapsed instead of showing an empty offer.
    sync();
}

// The check waits for the first show, so a card that is never displayed reads no catalogue.
void UpdateCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        // Set before the check starts, so hiding and showing the card again does not start
        // another.
        m_started = true;
        runCheck();
    }
}

QCoro::Task<> UpdateCard::runCheck()
{
    // The card can be deleted while the check waits. The pointer is a local of the coroutine, so
    // it can still be tested then, whereas any member would be out of reach.
    const QPointer<UpdateCard> self = this;
    const std::optional<AppUpdate> update = co_await m_checker.check();
    if (!self)
        co_return;
    m_checked = true;
    m_update = update;
    sync();
    // Comes last, so a listener finds the result stored and the card already redrawn.
    emit checkFinished();
}

// Brings the card in line with m_update and the current theme; it runs after the check and on
// every theme change.
void UpdateCard::sync()
{
    // No update: the card takes no space at all.
    const bool offered = m_update.has_value();
    m_content->setVisible(offered);
    // Hiding the content is not enough: the outer layout's margins of 8 and 4 would still hold 12
    // pixels.
    setMaximumHeight(offered ? QWIDGETSIZE_MAX : 0);
    if (!offered) {
        m_label->clear();
        return;
    }
    const ColorScheme &scheme = activeTheme().current().scheme;
    // Text and icon use this ink over the fill chosen in paintEvent. Both prefer the container
    // colours and fall back to the primary pair, so the two choices should be changed together.
    const QColor ink = orFallback(scheme.onPrimaryContainer, scheme.onPrimary);
    m_icon->setPixmap(iconForGlyph(kDownloadIcon, ink).pixmap(20, 20));
    m_label->setText(m_update->label() + QStringLiteral(" · descarregar e instalar"));
    for (QLabel *label : {m_title, m_label}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ink);
        label->setPalette(palette);
    }
    // The labels repaint themselves, but the rounded background belongs to the card and needs its
    // own request.
    update();
}

void UpdateCard::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // The position is tested because the margins around the content are part of the widget, and
    // because a press inside can be released outside, which then opens nothing.
    if (m_update && event->button() == Qt::LeftButton && m_content->geometry().contains(event->position().toPoint()))
        openAppUpdate(m_launcher, *m_update);
}

void UpdateCard::paintEvent(QPaintEvent *)
{
    if (!m_update)
        return;
    const ColorScheme &scheme = activeTheme().current().scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Follows the content's geometry rather than the card's, so the painted shape matches the area
    // that accepts clicks.
    shape.addRoundedRect(QRectF(m_content->geometry()), 12, 12);
    painter.fillPath(shape, orFallback(scheme.primaryContainer, scheme.primary));
}
