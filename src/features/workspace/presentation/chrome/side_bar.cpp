/*
 * Turns the entry list of the side bar model into widgets and keeps them in step with the route,
 * the access test, the brand and the theme. Each such change ends in sync(), which computes the
 * entries, rebuilds the rows if their shape differs, and then styles the frame and the rows. Brand
 * and theme signals reach it through a queued call, while route and access changes call it
 * directly. Row widgets are matched to entries by position alone, so buildRows() and styleRows()
 * must walk the list in the same order. Clicks are only reported through the callbacks; the marked
 * entry moves when setRoute() is called.
 */
#include "features/workspace/presentation/chrome/side_bar.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/menu_icons.h"
#include "app/theme/sidebar_skin.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/brand_logo.h"
#include "features/settings/presentation/institution_brand_text.h"
#include "features/workspace/presentation/chrome/nav_material.h"
#include "features/workspace/presentation/chrome/side_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Kind = SideBarEntry::Kind;

// Computed afresh from the notifiers on each call, so styling and painting both see the current
// brand and theme without a cached copy to invalidate.
SidebarSkin currentSkin()
{
    return SidebarSkin::of(brandNotifiers().brandVisuals.value(), brandNotifiers().brandPalette.value().primary,
                           activeTheme().dark());
}

// The thin line between entries: 0.6 thick, inset 12 at the sides and 6
// above and below, in the secondary text colour at 35 %.
class MenuDivider : public QWidget
{
public:
    explicit MenuDivider(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("sideBarDivider"));
        // The height is 6 above and 6 below a middle pixel, which puts the line at 6.5.
        setFixedHeight(13);
    }
    void setColor(QColor color)
    {
        // Scales the alpha the colour already has: an alpha of 0.6 becomes 0.21. It must therefore
        // be given the plain skin colour each time, not a colour that was dimmed before.
        color.setAlphaF(color.alphaF() * 0.35);
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_color, 0.6));
        painter.drawLine(QPointF(12, 6.5), QPointF(width() - 12, 6.5));
    }

private:
    QColor m_color;
};

// The shape of a list of entries: which rows exist, in order.
QStringList shapeOf(const std::vector<SideBarEntry> &entries)
{
    // Only kinds and labels go in, with children set apart by two leading spaces. Selection is
    // left out on purpose: moving the route within the same entries gives an equal shape, so the
    // rows survive.
    QStringList shape;
    for (const SideBarEntry &entry : entries) {
        shape.append(QString::number(int(entry.kind)) + u':' + entry.label);
        for (const SideBarEntry &child : entry.children)
            shape.append(QStringLiteral("  ") + child.label);
    }
    return shape;
}

// Derives a row's whole look from its kind, its selection and the brand's scales. At scale 1 a
// selected sub-item gets a 17 pixel icon in an 18 wide column, 13.5 pixel text of weight 600, a
// height of at least 34 and an indent of 14. A group header is treated as unselected even if its
// entry were marked, and only it receives an arrow colour.
NavEntryLook lookOf(const SideBarEntry &entry, const SidebarSkin &skin, const BrandVisuals &visuals)
{
    const bool subItem = entry.kind == Kind::subItem;
    const bool group = entry.kind == Kind::group;
    NavEntryLook look;
    look.colors = NavColors::of(skin, !group && entry.selected);
    look.iconPixels = (subItem ? 17 : 19) * visuals.sidebarIconScale;
    // With icons switched off, the icon and its colour keep the defaults of NavEntryLook.
    if (visuals.showIcons) {
        look.icon = menuIcon(entry.label, entry.fallbackIcon, visuals.filledIcons);
        look.iconColor = visuals.iconColorFor(entry.label, look.colors.icon);
    }
    look.textPixels = (subItem ? 13.5 : 14) * visuals.sidebarTextScale;
    // A bold brand gives every row the same weight, so selection then shows through the colours
    // alone.
    if (visuals.sidebarBold)
        look.weight = 700;
    else
        look.weight = !group && entry.selected ? 600 : 400;
    look.letterSpacing = subItem ? -0.1 : -0.15;
    look.gap = subItem ? 10 : 12;
    // The scaled width is cut to a whole number: 18 at a scale of 1.25 is 22.5 and becomes 22.
    look.leadingWidth = int((subItem ? 18 : 20) * visuals.sidebarIconScale);
    look.minimumHeight = subItem ? 34 : (group ? 38 : 40);
    look.indent = subItem ? 14 : 0;
    if (group)
        look.arrow = skin.secondaryForeground;
    return look;
}

} // namespace

SideBar::SideBar(RouteTest canAccess, SideBarCallbacks callbacks, QWidget *parent)
    : QWidget(parent), m_canAccess(std::move(canAccess)), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("sideBar"));
    // The background comes from paintEvent(), not from a style sheet.
    setAttribute(Qt::WA_StyledBackground, false);

    auto *logo = new BrandLogo(48, this);
    logo->setObjectName(QStringLiteral("sideBarLogo"));
    m_brandName = InstitutionBrandText::nameText(2, this);
    m_brandName->setObjectName(QStringLiteral("sideBarInstitutionName"));
    m_brandBio = InstitutionBrandText::bioText(2, this);
    m_brandBio->setObjectName(QStringLiteral("sideBarInstitutionBio"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_brandName);
    texts->addWidget(m_brandBio);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 18, 16, 12);
    header->setSpacing(12);
    header->addWidget(logo, 0, Qt::AlignVCenter);
    header->addLayout(texts, 1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sideBarScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);

    // An initially hidden holder keeps the card's place above the user card; setUpdateCard() fills
    // and shows it.
    m_updateSlot = new QWidget(this);
    m_updateSlot->setObjectName(QStringLiteral("sideBarUpdateSlot"));
    auto *updateLayout = new QVBoxLayout(m_updateSlot);
    updateLayout->setContentsMargins(0, 0, 0, 0);
    m_updateSlot->hide();

    m_userCard = new SideBarUserCard(this);
    m_version = new QPushButton(versionLine(), this);
    m_version->setObjectName(QStringLiteral("sideBarVersion"));
    m_version->setToolTip(QStringLiteral("Verificar actualizações"));
    m_version->setFlat(true);
    m_version->setCursor(Qt::PointingHandCursor);
    connect(m_version, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onVersion)
            m_callbacks.onVersion();
    });

    auto *foot = new QVBoxLayout;
    foot->setContentsMargins(12, 8, 12, 12);
    foot->setSpacing(8);
    foot->addWidget(m_updateSlot);
    foot->addWidget(m_userCard);
    foot->addWidget(m_version, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    // The right margin of 1 keeps the children off the edge line that paintEvent() draws there.
    layout->setContentsMargins(0, 0, 1, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(foot);

    // Several brand values usually change together: one pass for all of them.
    connect(&brandNotifiers().brandPalette, &Notifier::changed, this, &SideBar::scheduleSync);
    connect(&brandNotifiers().brandVisuals, &Notifier::changed, this, &SideBar::scheduleSync);
    connect(&activeTheme(), &ActiveTheme::changed, this, &SideBar::scheduleSync);
    // This comes last because the first pass already styles the name, the bio, the user card and
    // the version button, and places the rows in the scroll area.
    sync();
}

QString SideBar::versionLine() { return QStringLiteral("Orbalend · versão 1.1.1 (build 12)"); }

void SideBar::setRoute(const QString &route)
{
    m_route = route;
    // Both values must be set before sync(): items are marked by area, sub-items by route.
    m_area = areaForRoute(route);
    sync();
}

void SideBar::refreshAccess() { sync(); }

void SideBar::setUser(const QString &name, const QString &role) { m_userCard->setUser(name, role); }

// Swaps the card shown above the user card; null empties and hides the slot. A replaced card is
// detached rather than deleted, so it has no parent afterwards and its lifetime is up to whoever
// holds it.
void SideBar::setUpdateCard(QWidget *card)
{
    QLayout *slot = m_updateSlot->layout();
    while (QLayoutItem *item = slot->takeAt(0)) {
        // Passing the card that is already shown must not detach it, since it is added back below.
        // Deleting the layout item leaves its widget alive.
        if (QWidget *old = item->widget(); old && old != card)
            old->setParent(nullptr);
        delete item;
    }
    if (card)
        slot->addWidget(card);
    m_updateSlot->setVisible(card);
}

// Collapses a burst of change signals into one pass in the next turn of the event loop. The timer
// is bound to this widget, so nothing runs once the bar is gone.
void SideBar::scheduleSync()
{
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so that a change signalled during it can queue another one.
        m_syncQueued = false;
        sync();
    });
}

void SideBar::sync()
{
    // Without an access test every route is refused, which leaves the list empty.
    m_entries = sideBarEntries(m_area, m_route, m_canAccess ? m_canAccess : RouteTest([](const QString &) {
        return false;
    }));
    const QStringList shape = shapeOf(m_entries);
    // The second test covers the first pass: an empty list has the same shape as the initial
    // m_shape, yet the rows widget still has to be created.
    if (shape != m_shape || !m_rows) {
        m_shape = shape;
        buildRows();
    }
    const SidebarSkin skin = currentSkin();
    restyleFrame(skin);
    styleRows(skin);
}

NavMaterial *SideBar::makeEntry(const SideBarEntry &entry, const QString &objectName, QWidget *parent)
{
    auto *row = new NavMaterial(entry.label, parent);
    row->setObjectName(objectName);
    return row;
}

void SideBar::buildRows()
{
    // The old rows may be the sender of the click that led here: let them go
    // once the event is over.
    if (m_rows) {
        // Taking the widget out first is essential, because setWidget() below would delete the old
        // one at once. It also removes the old rows from this widget's child tree, so a search by
        // object name cannot find them.
        m_scroll->takeWidget();
        m_rows->hide();
        m_rows->deleteLater();
    }
    // These lists point into the old rows and must be emptied before the new ones are recorded.
    // m_expanded is kept, so open groups come back open.
    m_rowWidgets.clear();
    m_groupChildren.clear();
    m_dividers.clear();
    m_heading = nullptr;

    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("sideBarRows"));
    rows->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(10, 4, 10, 8);
    layout->setSpacing(2);
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        const SideBarEntry &entry = m_entries[index];
        switch (entry.kind) {
        case Kind::divider: {
            auto *divider = new MenuDivider(rows);
            m_dividers.append(divider);
            layout->addWidget(divider);
            break;
        }
        case Kind::heading: {
            auto *heading = new QLabel(entry.label, rows);
            heading->setObjectName(QStringLiteral("sideBarHeading"));
            heading->setTextFormat(Qt::PlainText);
            heading->setContentsMargins(12, 14, 12, 4);
            m_heading = heading;
            layout->addWidget(heading);
            break;
        }
        case Kind::item:
        case Kind::subItem: {
            NavMaterial *row = makeEntry(entry, QStringLiteral("sideBarItem:") + entry.label, rows);
            // The handler holds a position, not the entry, so after a sync that kept the rows it
            // reads the fresh entry. This works because rows are kept only while the shape, and
            // with it each position, is unchanged.
            connect(row, &QAbstractButton::clicked, this, [this, index] { activate(m_entries.at(index)); });
            m_rowWidgets.push_back(row);
            layout->addWidget(row);
            break;
        }
        case Kind::group: {
            const QString label = entry.label;
            NavMaterial *header = makeEntry(entry, QStringLiteral("sideBarGroup:") + label, rows);
            connect(header, &QAbstractButton::clicked, this, [this, label] { toggleGroup(label); });
            // The header is recorded before its children, the order in which styleRows() consumes
            // the list.
            m_rowWidgets.push_back(header);
            layout->addWidget(header);
            auto *children = new QWidget(rows);
            children->setObjectName(QStringLiteral("sideBarGroupChildren:") + label);
            auto *childLayout = new QVBoxLayout(children);
            childLayout->setContentsMargins(0, 0, 0, 0);
            childLayout->setSpacing(2);
            for (std::size_t child = 0; child < entry.children.size(); ++child) {
                const SideBarEntry &subItem = entry.children[child];
                NavMaterial *row =
                    makeEntry(subItem, QStringLiteral("sideBarSubItem:") + label + u'/' + subItem.label, children);
                connect(row, &QAbstractButton::clicked, this,
                        [this, index, child] { activate(m_entries.at(index).children.at(child)); });
                m_rowWidgets.push_back(row);
                childLayout->addWidget(row);
            }
            // The child container and the header's arrow are set from the same stored state, as in
            // toggleGroup().
            children->setVisible(m_expanded.contains(label));
            header->setExpanded(m_expanded.contains(label));
            m_groupChildren.insert(label, children);
            layout->addWidget(children);
            break;
        }
        }
    }
    // Takes up the spare height, so a short list stays at the top.
    layout->addStretch(1);
    m_rows = rows;
    m_scroll->setWidget(rows);
}

// Pairs entries with the recorded widgets by a running counter: an item, a group and its two
// children take four widgets in turn. Dividers and headings are skipped because buildRows() does
// not record them there; they are coloured separately below.
void SideBar::styleRows(const SidebarSkin &skin)
{
    const BrandVisuals &visuals = brandNotifiers().brandVisuals.value();
    std::size_t next = 0;
    const auto style = [&](const SideBarEntry &entry) {
        if (next >= m_rowWidgets.size())
            return;
        NavMaterial *row = m_rowWidgets[next++];
        row->setFont(activeTheme().current().font);
        row->setSelected(entry.kind != Kind::group && entry.selected);
        row->setLook(lookOf(entry, skin, visuals));
    };
    for (const SideBarEntry &entry : m_entries) {
        if (entry.kind == Kind::divider || entry.kind == Kind::heading)
            continue;
        style(entry);
        for (const SideBarEntry &child : entry.children)
            style(child);
    }
    // The cast holds because buildRows() puts nothing but MenuDivider objects in this list.
    for (QWidget *divider : std::as_const(m_dividers))
        static_cast<MenuDivider *>(divider)->setColor(skin.secondaryForeground);
    if (m_heading) {
        QPalette palette = m_heading->palette();
        palette.setColor(QPalette::WindowText, skin.secondaryForeground);
        m_heading->setPalette(palette);
        m_heading->setFont(designFont(activeTheme().current().fontFamily, 11.5, 600));
    }
}

void SideBar::restyleFrame(const SidebarSkin &skin)
{
    const BrandVisuals &visuals = brandNotifiers().brandVisuals.value();
    setFixedWidth(visuals.compactSidebar ? 240 : 264);
    const AppTheme &theme = activeTheme().current();
    QPalette name = m_brandName->palette();
    name.setColor(QPalette::WindowText, skin.foreground);
    m_brandName->setPalette(name);
    m_brandName->setFont(designFont(theme.fontFamily, 17, 700, -0.4));
    QPalette bio = m_brandBio->palette();
    bio.setColor(QPalette::WindowText, skin.secondaryForeground);
    m_brandBio->setPalette(bio);
    m_brandBio->setFont(designFont(theme.fontFamily, 11.5, 400));
    // The colour is written with its alpha, since the secondary colour may be translucent and the
    // plain form would lose that.
    m_version->setStyleSheet(QStringLiteral("QPushButton#sideBarVersion { color: %1; font-size: 10px;"
                                            " letter-spacing: 0.2px; border: none; background: transparent; }")
                                 .arg(skin.secondaryForeground.name(QColor::HexArgb)));
    m_userCard->restyle();
    update();
}

void SideBar::paintEvent(QPaintEvent *)
{
    const SidebarSkin skin = currentSkin();
    QPainter painter(this);
    const QRectF area = rect();
    // A gradient takes precedence over a plain background, and the theme's surface colour fills in
    // when the skin has neither.
    if (skin.gradient)
        painter.fillRect(area, skin.gradient->over(area));
    else
        painter.fillRect(area, skin.background.value_or(activeTheme().current().scheme.surface));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(activeTheme().current().scheme.outlineVariant, 0.8));
    painter.drawLine(QPointF(width() - 0.4, 0), QPointF(width() - 0.4, height()));
}

// A submodule entry reports its label and never falls through to the area callback, even when no
// submodule callback is set.
void SideBar::activate(SideBarEntry entry)
{
    if (entry.opensSubmodule) {
        if (m_callbacks.onSubmodule)
            m_callbacks.onSubmodule(entry.label);
    } else if (m_callbacks.onArea) {
        m_callbacks.onArea(entry.area);
    }
}

// Flips one group without a sync: the entries do not depend on it, so only the container's
// visibility and the header change. Other groups keep their state, and several may be open at
// once.
void SideBar::toggleGroup(const QString &label)
{
    const bool expanded = !m_expanded.contains(label);
    if (expanded)
        m_expanded.insert(label);
    else
        m_expanded.remove(label);
    if (QWidget *children = m_groupChildren.value(label))
        children->setVisible(expanded);
    if (NavMaterial *header = findChild<NavMaterial *>(QStringLiteral("sideBarGroup:") + label))
        header->setExpanded(expanded);
}
