/*
 * Builds the widgets of the top bar once and afterwards only shows, hides, enables or recolours
 * them. The setters store what the page pushes in and call sync, which asks topBarLayout what fits
 * the route and width and applies the answer; the pending badge goes straight to its button.
 * Clicks travel the other way, through the callbacks, and change nothing in the bar themselves.
 * Colours are handled apart from this in restyle, which runs on theme and palette changes.
 */
#include "features/workspace/presentation/chrome/workspace_top_bar.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "features/workspace/presentation/chrome/account_menu_button.h"
#include "features/workspace/presentation/chrome/chrome_icons.h"
#include "features/workspace/presentation/chrome/round_icon_button.h"
#include "features/workspace/presentation/chrome/theme_menu_button.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

QToolButton *toolButton(const QString &objectName, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    // Buttons that show only an icon have no text for a screen reader, so the tooltip doubles as
    // the accessible name.
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A fixed-size box holding at most one widget the page gives.
QWidget *slotBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(objectName);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return box;
}

} // namespace

WorkspaceTopBar::WorkspaceTopBar(TopBarCallbacks callbacks, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("workspaceTopBar"));
    setFixedHeight(64);

    m_drawer = toolButton(QStringLiteral("topBarDrawer"), QStringLiteral("Abrir menu"), this);
    m_home = toolButton(QStringLiteral("topBarHome"), QStringLiteral("Voltar para Início"), this);
    m_home->setText(QStringLiteral("Início"));
    m_home->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_homeIcon = toolButton(QStringLiteral("topBarHomeIcon"), QStringLiteral("Voltar para Início"), this);
    m_separator = new QFrame(this);
    m_separator->setObjectName(QStringLiteral("topBarSeparator"));
    m_separator->setFixedSize(1, 18);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("topBarTitle"));
    m_title->setTextFormat(Qt::PlainText);
    // The ignored width hint keeps a long title from widening the bar; the label takes the space
    // that its stretch in the row leaves over.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_searchSlot = slotBox(QStringLiteral("topBarSearchSlot"), this);
    m_search = new RoundIconButton(chrome_icons::search, QStringLiteral("Pesquisar"), this);
    m_search->setObjectName(QStringLiteral("topBarSearch"));
    m_pending = new RoundIconButton(chrome_icons::pendingWrites, QStringLiteral("Pendências"), this);
    m_pending->setObjectName(QStringLiteral("topBarPending"));
    m_bellSlot = slotBox(QStringLiteral("topBarBellSlot"), this);
    m_collections = new RoundIconButton(chrome_icons::paymentCard, QStringLiteral("Cobrança"), this);
    m_collections->setObjectName(QStringLiteral("topBarCollections"));
    m_theme = new ThemeMenuButton(this);
    m_accountGap = new QWidget(this);
    // These must be read from the member, as the constructor's parameter has already been moved
    // from.
    m_account = new AccountMenuButton(m_callbacks.profile, m_callbacks.organizationName, this);

    // The row holds every variant at once, such as both home buttons and both forms of search.
    // Hidden widgets take no room in a layout, so sync can switch between them without rebuilding
    // the row.
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(24, 0, 16, 0);
    m_row->setSpacing(4);
    m_row->addWidget(m_drawer);
    m_row->addWidget(m_home);
    m_row->addWidget(m_homeIcon);
    m_row->addWidget(m_separator);
    m_row->addWidget(m_title, 1);
    m_row->addWidget(m_searchSlot);
    m_row->addWidget(m_search);
    m_row->addWidget(m_pending);
    m_row->addWidget(m_bellSlot);
    m_row->addWidget(m_collections);
    m_row->addWidget(m_theme);
    m_row->addWidget(m_accountGap);
    m_row->addWidget(m_account);

    // Shared by the buttons that open a route. Calling an empty std::function throws, so a
    // callback the page left out is skipped, here and in the connections below.
    const auto select = [this](const QString &route) {
        if (m_callbacks.select)
            m_callbacks.select(route);
    };
    connect(m_home, &QToolButton::clicked, this, [select] { select(QStringLiteral("dashboard")); });
    connect(m_homeIcon, &QToolButton::clicked, this, [select] { select(QStringLiteral("dashboard")); });
    connect(m_pending, &QAbstractButton::clicked, this, [select] { select(QStringLiteral("pending")); });
    connect(m_collections, &QAbstractButton::clicked, this, [select] { select(QStringLiteral("collections")); });
    connect(m_search, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.openSearch)
            m_callbacks.openSearch();
    });
    connect(m_drawer, &QToolButton::clicked, this, [this] {
        if (m_callbacks.openDrawer)
            m_callbacks.openDrawer();
    });
    connect(m_account, &AccountMenuButton::chosen, this, [this](const QString &value) {
        if (m_callbacks.account)
            m_callbacks.account(value);
    });
    connect(m_theme, &ThemeMenuButton::chosen, this, [this](ThemeMode mode) {
        if (m_callbacks.theme)
            m_callbacks.theme(mode);
    });
    connect(&activeTheme(), &ActiveTheme::changed, this, &WorkspaceTopBar::restyle);
    // Both calls touch nearly every widget, so they have to stay after the whole row has been
    // built.
    restyle();
    sync();
}

void WorkspaceTopBar::setRoute(const QString &route, const QString &title)
{
    m_route = route;
    m_title->setText(title);
    sync();
}

void WorkspaceTopBar::setWidths(const TopBarWidths &widths)
{
    m_widths = widths;
    sync();
}

void WorkspaceTopBar::setBusy(bool busy)
{
    m_busy = busy;
    sync();
}

// No sync is needed, since the layout does not depend on the count.
void WorkspaceTopBar::setPending(int count, bool urgent) { m_pending->setBadge(count, urgent); }

// Detaches the slot's former widget from its layout and remembers the new one; adding that to the
// box is left to the caller. The former widget is not deleted. The slot is a QPointer, so a widget
// destroyed in the meantime reads as null and the removal is skipped.
void WorkspaceTopBar::placeSlot(QPointer<QWidget> &slot, QWidget *widget)
{
    if (slot == widget)
        return;
    if (slot && slot->parentWidget() && slot->parentWidget()->layout())
        slot->parentWidget()->layout()->removeWidget(slot);
    slot = widget;
}

// Adding the field to the box's layout also makes it a child of the box. Passing null empties the
// slot, and sync then brings back the magnifier even in a wide window.
void WorkspaceTopBar::setSearchField(QWidget *field)
{
    placeSlot(m_searchField, field);
    if (field)
        m_searchSlot->layout()->addWidget(field);
    sync();
}

void WorkspaceTopBar::setBell(QWidget *bell)
{
    placeSlot(m_bell, bell);
    if (bell)
        m_bellSlot->layout()->addWidget(bell);
    sync();
}

// The one place that decides what is visible. It works everything out again from the route, the
// widths, the busy flag and the two slots, so the setters may be called in any order and
// repeatedly.
void WorkspaceTopBar::sync()
{
    m_layout = topBarLayout(m_route, m_widths);
    m_row->setContentsMargins(m_layout.leadingInset, 0, 16, 0);
    m_drawer->setVisible(m_layout.drawerButton);
    m_home->setVisible(m_layout.home == HomeButton::text);
    m_separator->setVisible(m_layout.home == HomeButton::text);
    m_homeIcon->setVisible(m_layout.home == HomeButton::icon);
    // While busy only the way home is disabled; the other buttons stay usable and leave the
    // decision to the page.
    m_home->setEnabled(!m_busy);
    m_homeIcon->setEnabled(!m_busy);
    m_title->setVisible(m_layout.title);
    // Needs both the width and a field: at 1280 without a field the magnifier stays, so exactly
    // one form of search is on show.
    const bool inlineSearch = m_layout.inlineSearch && m_searchField;
    m_searchSlot->setVisible(inlineSearch);
    m_search->setVisible(!inlineSearch);
    // An empty box would still cost the row one spacing, so it is hidden until there is a bell.
    m_bellSlot->setVisible(m_bell);
    m_collections->setVisible(m_layout.collections);
    m_theme->setVisible(m_layout.themeMenu);
    // The gap before the account menu, counting the row's spacing on both sides.
    const int gapWidth = m_layout.accountGap - 2 * m_row->spacing();
    // With a spacing of 4, a gap of 12 gives a spacer of 12 - 8 = 4, and 4 + 4 + 4 makes 12 again.
    // The compact gap of 4 gives -4, so the spacer is hidden and the single spacing that remains
    // is the whole gap.
    m_accountGap->setVisible(gapWidth >= 0);
    m_accountGap->setFixedWidth(std::max(0, gapWidth));
}

// The icons are made with a given ink colour and the separator's colour is written into its style
// sheet, so both have to be set again for each new theme.
void WorkspaceTopBar::restyle()
{
    const AppTheme &theme = activeTheme().current();
    applyTextStyle(m_title, TextStyle{theme.fontFamily, 17, 600, 0, std::nullopt, theme.scheme.onSurface});
    m_separator->setStyleSheet(QStringLiteral("background: %1;").arg(theme.scheme.outlineVariant.name()));
    const QColor ink = theme.scheme.onSurface;
    m_drawer->setIcon(iconForGlyph(chrome_icons::drawer, ink));
    m_home->setIcon(iconForGlyph(chrome_icons::chevronLeft, ink));
    m_homeIcon->setIcon(iconForGlyph(chrome_icons::chevronLeft, ink));
}

void WorkspaceTopBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}
