/*
 * Floats a help card over its parent widget and folds it into a small handle. Card and handle are
 * the two pages of one stacked layout; setExpanded picks the page and then calls place(), which
 * sizes and positions the whole bubble. To stay in its corner the bubble watches the parent's
 * resize events through an event filter, and it moves that filter along when it gets a new parent.
 * A theme change rebuilds both pages, because their colours are fixed when they are made.
 */
#include "features/help/presentation/help_bubble.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/rounded_panel.h"
#include "features/help/presentation/help_center_dialog.h"

#include <QCoroTask>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const IconGlyph kHelpIcon = fluentRegular(0xF63E);
const IconGlyph kFoldIcon = fluentRegular(0xF166);

// The widgets come as QPointers by value because the dialog may stay open longer than the page or
// the bubble lives; the closing signal is sent only if the bubble is still there.
QCoro::Task<> runHelpCentre(DialogService &dialogs, QPointer<QWidget> parent, QPointer<HelpBubble> bubble)
{
    co_await showHelpCenter(dialogs, parent);
    if (bubble)
        emit bubble->helpCentreClosed();
}

} // namespace

HelpBubble::HelpBubble(DialogService &dialogs, QWidget *parent) : QWidget(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("helpBubble"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_card = makeCard();
    m_handle = makeHandle();
    m_stack->addWidget(m_card);
    m_stack->addWidget(m_handle);
    if (parent)
        parent->installEventFilter(this);
    // The card's fill and icons are painted in the theme's colours: a switch
    // between light and dark draws them anew.
    connect(&activeTheme(), &ActiveTheme::changed, this, &HelpBubble::restyle);
    // Needs both pages in the stack, and gives the bubble its first geometry if it already has a
    // parent.
    setExpanded(true);
}

void HelpBubble::restyle()
{
    QWidget *oldCard = m_card;
    QWidget *oldHandle = m_handle;
    m_card = makeCard();
    m_handle = makeHandle();
    m_stack->addWidget(m_card);
    m_stack->addWidget(m_handle);
    // Selects the new page that matches the old state before the old pages leave the stack, so the
    // bubble stays folded or unfolded across the switch.
    setExpanded(m_expanded);
    m_stack->removeWidget(oldCard);
    m_stack->removeWidget(oldHandle);
    delete oldCard;
    delete oldHandle;
}

int HelpBubble::cardWidthFor(int windowWidth)
{
    // The 40 is 20 on each side: a window of 320 gives 280, one of 340 or more gives 300, and one
    // under 40 gives 0 rather than a negative width.
    return qMax(0, qMin(300, windowWidth - 40));
}

QRect HelpBubble::placement(const QSize &page, const QSize &size)
{
    // A card of 300 by 180 on a page of 1000 by 700 has its top left corner at 680, 500.
    return QRect(QPoint(page.width() - 20 - size.width(), page.height() - 20 - size.height()), size);
}

void HelpBubble::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_stack->setCurrentWidget(expanded ? m_card : m_handle);
    place();
}

void HelpBubble::place()
{
    if (!parentWidget())
        return;
    const QSize page = parentWidget()->size();
    QSize size;
    if (m_expanded) {
        // The width follows the whole window, while the position follows the parent page, which
        // may be smaller.
        const int width = cardWidthFor(window()->width());
        // The wrapped text makes the card's height depend on its width. QWidget answers -1 where
        // there is no such dependence, and the size hint then serves.
        size = QSize(width, m_card->heightForWidth(width) > 0 ? m_card->heightForWidth(width) : m_card->sizeHint().height());
    } else {
        size = QSize(48, 48);
    }
    setGeometry(placement(page, size));
    raise();
}

bool HelpBubble::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // At this event parentWidget() is still the old page; at ParentChange below it is already the
    // new one.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    if (event->type() == QEvent::ParentChange && parentWidget()) {
        // The page may take the bubble after making it: follow the new page's size.
        parentWidget()->installEventFilter(this);
        place();
    }
    return handled;
}

bool HelpBubble::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void HelpBubble::openHelpCentre()
{
    // The returned task is not kept: a QCoro task starts at once and runs on to its end without
    // its Task object.
    runHelpCentre(m_dialogs, window(), this);
}

QWidget *HelpBubble::makeCard()
{
    const AppTheme &theme = activeTheme().current();
    const ColorScheme &scheme = theme.scheme;
    // Made without a parent; adding it to the stacked layout makes the bubble its owner.
    auto *card = new RoundedPanel;
    card->setObjectName(QStringLiteral("help-bubble-card"));
    card->setRadius(20);
    card->setFill(theme.dark ? QColor(0xFF2C2C2E) : scheme.surface);
    card->setBorder(scheme.outlineVariant, 0.8);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(iconForGlyph(kHelpIcon, scheme.primary).pixmap(22, 22));
    auto *fold = new QToolButton;
    fold->setObjectName(QStringLiteral("helpBubbleFoldButton"));
    fold->setToolTip(QStringLiteral("Recolher"));
    fold->setAccessibleName(QStringLiteral("Recolher"));
    fold->setAutoRaise(true);
    fold->setIcon(iconForGlyph(kFoldIcon, scheme.onSurfaceVariant));
    connect(fold, &QToolButton::clicked, this, [this] { setExpanded(false); });
    top->addWidget(icon);
    top->addStretch();
    top->addWidget(fold);
    layout->addLayout(top);

    auto *title = new QLabel(QStringLiteral("Precisa de ajuda?"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto *text = new QLabel(QStringLiteral("Conheça cada etapa da sua operação de crédito."));
    text->setWordWrap(true);
    QFont small = text->font();
    small.setPixelSize(12);
    text->setFont(small);
    QPalette muted = text->palette();
    muted.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    text->setPalette(muted);
    layout->addWidget(text);

    auto *open = new QPushButton(QStringLiteral("Consultar FAQ"));
    open->setObjectName(QStringLiteral("helpBubbleOpenButton"));
    setButtonVariant(open, ButtonVariant::filled);
    connect(open, &QPushButton::clicked, this, &HelpBubble::openHelpCentre);
    layout->addWidget(open);
    return card;
}

QWidget *HelpBubble::makeHandle()
{
    const ColorScheme &scheme = activeTheme().current().scheme;
    auto *handle = new QToolButton;
    handle->setObjectName(QStringLiteral("help-bubble-handle"));
    handle->setToolTip(QStringLiteral("Abrir a ajuda"));
    handle->setAccessibleName(QStringLiteral("Abrir a ajuda"));
    handle->setFixedSize(48, 48);
    handle->setIconSize(QSize(18, 18));
    handle->setIcon(iconForGlyph(kHelpIcon, scheme.onPrimary));
    handle->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 14px; }")
                              .arg(scheme.primary.name()));
    connect(handle, &QToolButton::clicked, this, [this] { setExpanded(true); });
    return handle;
}
