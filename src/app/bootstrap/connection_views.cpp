/*
 * Builds the two pages that fill the window before a session exists. The error page lays out an
 * icon, two texts and a button, and hands the click to the callback it was given; it holds no
 * connection state itself. Its colours, fonts and icon are set by hand from the active theme, so
 * it listens for theme changes and applies them again. The progress page only wraps the processing
 * screen in a layout without margins.
 */
#include "app/bootstrap/connection_views.h"

#include "app/theme/design_system_icons.h"
#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/fluent_action_button.h"
#include "app/theme/widgets/premium_processing_screen.h"
#include "app/theme/widgets/theme_properties.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr char32_t warningIcon = 0xE7BA;
constexpr char32_t refreshIcon = 0xE72C;

} // namespace

ConnectionErrorView::ConnectionErrorView(const QString &failureText, std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("connectionErrorView"));
    // Without this the page would not paint the window colour that restyle() puts into its
    // palette.
    setAutoFillBackground(true);

    auto *column = new QWidget(this);
    column->setMaximumWidth(520);
    m_icon = new QLabel(column);
    m_icon->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(QStringLiteral("Não foi possível ligar ao Orbalend"), column);
    m_title->setObjectName(QStringLiteral("connectionErrorTitle"));
    m_message = new QLabel(failureText, column);
    m_message->setObjectName(QStringLiteral("connectionErrorMessage"));
    for (QLabel *label : {m_title, m_message}) {
        // Plain text keeps a failure text that contains something like "<b>" from being read as
        // markup; it is shown letter for letter.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    auto *button = new FluentActionButton(QStringLiteral("Tentar novamente"), designSystemIcon(refreshIcon),
                                          FluentActionKind::filled, column);
    button->setObjectName(QStringLiteral("connectionRetryButton"));
    // The view owns the callback for as long as it lives. The callback is called unchecked, so it
    // must not be empty: an empty std::function throws when called.
    connect(button, &QPushButton::clicked, this, [retry = std::move(retry)] { retry(); });

    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(m_icon);
    columnLayout->addSpacing(18);
    columnLayout->addWidget(m_title);
    columnLayout->addSpacing(10);
    columnLayout->addWidget(m_message);
    columnLayout->addSpacing(24);
    columnLayout->addWidget(button, 0, Qt::AlignHCenter);

    // Centred and at most 520 wide; without an alignment flag the column
    // takes the width it may, so its wrapped texts get the height they need.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The column outweighs the side stretches 100 to 1 and so takes nearly all the width until its
    // 520 limit. In a window 1000 wide, 936 remain inside the margins: the column gets 520 and
    // each side 208.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column, 100);
    row->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(&activeTheme(), &ActiveTheme::changed, this, &ConnectionErrorView::restyle);
    // The signal tells only of later changes, so the first look is applied here.
    restyle();
}

QString ConnectionErrorView::message() const
{
    return m_message->text();
}

// The icon is a pixmap already drawn in the error colour, so a new theme needs it drawn again. The
// palette starts from the page's current one and only its window colour is replaced.
void ConnectionErrorView::restyle()
{
    const AppTheme &theme = activeTheme().current();
    QPalette page = palette();
    page.setColor(QPalette::Window, theme.tokens.bg);
    setPalette(page);
    m_icon->setPixmap(iconForGlyph(designSystemIcon(warningIcon), theme.scheme.error).pixmap(52, 52));
    applyTextStyle(m_title, TextStyle{theme.fontFamily, 22, 700, 0, std::nullopt, theme.scheme.onSurface});
    applyTextStyle(m_message, TextStyle{theme.fontFamily, 15, 400, 0, std::nullopt, theme.tokens.muted});
}

ConnectionProgressView::ConnectionProgressView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("connectionProgressView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PremiumProcessingScreen(QStringLiteral("A ligar ao servidor seguro…"),
                                                  QStringLiteral("A validar a sua sessão e a organização."), this));
}
