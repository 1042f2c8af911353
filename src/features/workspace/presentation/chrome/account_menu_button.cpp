/*
 * Fills the account menu with two information rows, the profile's entries and sign-out. fillMenu()
 * reads the profile and the organisation name through the stored callbacks, builds the rows as
 * widgets owned by the menu, and adds the entries as ordinary actions. Triggering an entry emits
 * chosen() with its value; the work itself is left to whoever listens. Colours come from the
 * active theme while the rows and entries are built.
 */
#include "features/workspace/presentation/chrome/account_menu_button.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "features/workspace/presentation/chrome/account_menu_model.h"
#include "features/workspace/presentation/chrome/chrome_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The initials on a circle shaded from a lighter brand colour down to the brand colour.
class InitialsAvatar : public QLabel
{
public:
    InitialsAvatar(const QString &initials, QWidget *parent) : QLabel(initials, parent)
    {
        setObjectName(QStringLiteral("accountMenuInitials"));
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setFixedSize(38, 38);
    }

protected:
    // Replaces QLabel's own drawing entirely; the label just stores the initials. The theme is
    // read at each paint, so a repaint picks up changed colours.
    void paintEvent(QPaintEvent *) override
    {
        const ColorScheme &scheme = activeTheme().current().scheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, 0, height());
        // Moves each channel 18% of the way to white: 0.5 becomes 0.5 + 0.5 * 0.18 = 0.59, while 1
        // stays 1, so no channel can leave the 0 to 1 range.
        const QColor top = QColor::fromRgbF(scheme.primary.redF() + (1 - scheme.primary.redF()) * 0.18,
                                            scheme.primary.greenF() + (1 - scheme.primary.greenF()) * 0.18,
                                            scheme.primary.blueF() + (1 - scheme.primary.blueF()) * 0.18);
        shade.setColorAt(0, top);
        shade.setColorAt(1, scheme.primary);
        // Without this the circle would get an outline. The pen is set again below, since the text
        // needs one.
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawEllipse(rect());
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(scheme.onPrimary);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QLabel *plainLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Names and e-mails are data: with automatic detection, text that looks like markup would be
    // rendered as rich text instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget *headerRow(const AccountMenuHeader &header, QWidget *parent)
{
    const AppTheme &theme = activeTheme().current();
    auto *row = new QWidget(parent);
    row->setFixedHeight(78);
    auto *name = plainLabel(header.name, QStringLiteral("accountMenuName"), row);
    applyTextStyle(name, TextStyle{theme.fontFamily, 14, 600, 0, std::nullopt, theme.scheme.onSurface});
    auto *email = plainLabel(header.email, QStringLiteral("accountMenuEmail"), row);
    applyTextStyle(email, TextStyle{theme.fontFamily, 12, 400, 0, std::nullopt, theme.scheme.onSurfaceVariant});
    auto *role = plainLabel(header.role, QStringLiteral("accountMenuRole"), row);
    QColor pill = theme.scheme.primary;
    pill.setAlphaF(0.10);
    // The pill's colour is written with its alpha, because name() without a format drops it and
    // the 10% tint would become the solid brand colour, the same as the text on it.
    role->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 2px 8px;"
                                       " font-size: 10.5px; font-weight: 600; }")
                            .arg(theme.scheme.primary.name(), pill.name(QColor::HexArgb)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(email);
    // Left alignment keeps the pill as wide as its text; without it the layout would stretch its
    // background across the column.
    texts->addWidget(role, 0, Qt::AlignLeft);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(12);
    layout->addWidget(new InitialsAvatar(header.initials, row), 0, Qt::AlignVCenter);
    // The stretch factor hands the width left over by the avatar to the texts.
    layout->addLayout(texts, 1);
    return row;
}

QWidget *organizationRow(const QString &organization, QWidget *parent)
{
    const AppTheme &theme = activeTheme().current();
    auto *row = new QWidget(parent);
    row->setFixedHeight(40);
    auto *icon = new QLabel(row);
    icon->setPixmap(iconForGlyph(chrome_icons::organization, theme.scheme.onSurfaceVariant).pixmap(16, 16));
    auto *caption = plainLabel(QStringLiteral("Organização"), QStringLiteral("accountMenuOrganizationCaption"), row);
    applyTextStyle(caption, TextStyle{theme.fontFamily, 11.5, 500, 0, std::nullopt, theme.scheme.onSurfaceVariant});
    auto *name = plainLabel(organization, QStringLiteral("accountMenuOrganization"), row);
    applyTextStyle(name, TextStyle{theme.fontFamily, 13, 600, 0, std::nullopt, theme.scheme.onSurface});
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(caption);
    texts->addWidget(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 2, 14, 2);
    layout->setSpacing(10);
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    return row;
}

// Sign-out has no branch of its own and takes the fallback, so a new menu value without a branch
// here would also show the sign-out icon.
IconGlyph iconOf(const QString &value)
{
    if (value == QStringLiteral("profile"))
        return chrome_icons::person;
    if (value == QStringLiteral("password"))
        return chrome_icons::key;
    if (value == QStringLiteral("organization"))
        return chrome_icons::swap;
    if (value == QStringLiteral("settings"))
        return chrome_icons::settings;
    return chrome_icons::signOut;
}

// The action takes ownership of the row and belongs to the menu, so both are deleted with it. It
// is disabled because the row only informs and must not be selectable like an entry.
void addWidgetRow(QMenu &menu, QWidget *row)
{
    auto *action = new QWidgetAction(&menu);
    action->setDefaultWidget(row);
    action->setEnabled(false);
    menu.addAction(action);
}

} // namespace

// Either callback may be empty; fillMenu() tests it before the call.
AccountMenuButton::AccountMenuButton(std::function<Json()> profile, std::function<QString()> organizationName,
                                     QWidget *parent)
    : PopupMenuButton(chrome_icons::person, QStringLiteral("Conta"), 270, 290, parent), m_profile(std::move(profile)),
      m_organizationName(std::move(organizationName))
{
    setObjectName(QStringLiteral("accountMenuButton"));
    setIconPixels(17);
}

void AccountMenuButton::fillMenu(QMenu &menu)
{
    menu.setObjectName(QStringLiteral("accountMenu"));
    // Read once per filling, so the header and the entries below reflect the same profile. Calling
    // an empty std::function would throw, hence the fallback to an empty object here and to an
    // empty name for the organisation.
    const Json profile = m_profile ? m_profile() : Json::object();
    addWidgetRow(menu, headerRow(accountMenuHeader(profile), &menu));
    addWidgetRow(menu, organizationRow(m_organizationName ? m_organizationName() : QString(), &menu));
    menu.addSeparator();

    const ColorScheme &scheme = activeTheme().current().scheme;
    // Capturing by reference is fine for this lambda, which is used only inside this function. The
    // inner one runs later, when `entry` no longer exists, and therefore keeps its own copy of the
    // value.
    const auto addEntry = [&](const ProfileMenuAction &entry) {
        const QColor color = entry.destructive ? scheme.error : scheme.onSurfaceVariant;
        QAction *action = menu.addAction(iconForGlyph(iconOf(entry.value), color), entry.title);
        action->setObjectName(QStringLiteral("accountMenu_") + entry.value);
        action->setToolTip(entry.subtitle);
        action->setData(entry.value);
        // With `this` as context, the connection ends when the button is destroyed.
        connect(action, &QAction::triggered, this, [this, value = entry.value] { emit chosen(value); });
    };
    for (const ProfileMenuAction &entry : accountMenuActions(profile))
        addEntry(entry);
    menu.addSeparator();
    // Added apart from the profile's entries and after a second separator, so sign-out is offered
    // whatever the profile holds.
    addEntry(logoutMenuAction());
}
