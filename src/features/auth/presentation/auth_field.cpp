/*
 * Stacks a label, a line edit, a helper line and an error line, and keeps their look in step with
 * the active theme. Visibility state and tooltips are kept in members, and restyle() turns them
 * into icons; it runs at the end of construction, after each change of that state and whenever the
 * theme changes. The helper and error lines share one place: while an error is shown the helper is
 * hidden, but its text is kept.
 */
#include "features/auth/presentation/auth_field.h"

#include "app/theme/design_system_icons.h"
#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/widgets/wrapping_label.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr char32_t viewIcon = 0xE890;
constexpr char32_t hideIcon = 0xED1A;
// The size a line edit and a tool button give their icons in the style.
constexpr int iconSide = 16;

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new WrappingLabel(text, parent);
    return label;
}

} // namespace

AuthField::AuthField(const QString &label, char32_t icon, const QString &name, QWidget *parent)
    : QWidget(parent), m_icon(icon)
{
    setObjectName(name);
    m_label = plainLabel(label, this);
    m_label->setObjectName(name + QStringLiteral("Label"));
    m_input = new QLineEdit(this);
    m_input->setObjectName(name + QStringLiteral("Input"));
    m_input->setMinimumHeight(44);
    m_input->setAccessibleName(label);
    m_label->setBuddy(m_input);
    m_helper = plainLabel(QString(), this);
    m_helper->setObjectName(name + QStringLiteral("Helper"));
    // Hidden rather than just empty, so that the layout reserves no row or spacing for it.
    m_helper->hide();
    m_error = plainLabel(QString(), this);
    m_error->setObjectName(name + QStringLiteral("Error"));
    m_error->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    layout->addWidget(m_input);
    layout->addWidget(m_helper);
    layout->addWidget(m_error);

    connect(&activeTheme(), &ActiveTheme::changed, this, &AuthField::restyle);
    restyle();
}

QString AuthField::text() const
{
    return m_input->text();
}

void AuthField::setText(const QString &text)
{
    m_input->setText(text);
}

void AuthField::setHidden(bool hidden)
{
    // Set before the call below, which reads it to choose the echo mode.
    m_hiding = hidden;
    setTextVisible(!hidden);
}

std::vector<glyph_pictures::Request> AuthField::iconPictures(char32_t icon, bool withToggle, double devicePixelRatio)
{
    const QColor muted = activeTheme().current().tokens.muted;
    std::vector<glyph_pictures::Request> requests{
        {designSystemIcon(icon), QSize(iconSide, iconSide), muted, devicePixelRatio}};
    // The view icon is the one restyle() picks while the text is hidden.
    if (withToggle)
        requests.push_back({designSystemIcon(viewIcon), QSize(iconSide, iconSide), muted, devicePixelRatio});
    return requests;
}

QToolButton *AuthField::addVisibilityToggle(const QString &showTip, const QString &hideTip)
{
    m_showTip = showTip;
    m_hideTip = hideTip;
    m_toggle = new QToolButton(m_input);
    m_toggle->setObjectName(objectName() + QStringLiteral("Toggle"));
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setAutoRaise(true);
    // Without focus of its own, the button leaves the cursor in the input when clicked and is
    // skipped by the Tab key.
    m_toggle->setFocusPolicy(Qt::NoFocus);
    auto *action = new QWidgetAction(m_input);
    action->setDefaultWidget(m_toggle);
    m_input->addAction(action, QLineEdit::TrailingPosition);
    connect(m_toggle, &QToolButton::clicked, this, &AuthField::visibilityToggleClicked);
    // The button has no icon or tooltip until restyle() finds m_toggle set.
    restyle();
    return m_toggle;
}

void AuthField::setTextVisible(bool visible)
{
    m_textVisible = visible;
    // Only a field marked by setHidden(true) is ever masked: with m_hiding false, even
    // setTextVisible(false) leaves the echo mode normal, though the toggle's icon still changes.
    m_input->setEchoMode(visible || !m_hiding ? QLineEdit::Normal : QLineEdit::Password);
    restyle();
}

void AuthField::setHelperText(const QString &text)
{
    m_helper->setText(text);
    // isHidden() reports the explicit flag, so this also works before the window is shown, when
    // isVisible() would be false for every child.
    m_helper->setVisible(!text.isEmpty() && m_error->isHidden());
}

void AuthField::setError(const std::optional<QString> &message)
{
    m_error->setText(message.value_or(QString()));
    // Presence decides, not content: a message holding an empty string still marks the input as
    // wrong and hides the helper.
    m_error->setVisible(message.has_value());
    m_helper->setVisible(!message && !m_helper->text().isEmpty());
    setFieldError(m_input, message.has_value());
}

QString AuthField::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void AuthField::restyle()
{
    const AppTheme &theme = activeTheme().current();
    const ThemeTokens &tokens = theme.tokens;
    applyTextStyle(m_label, TextStyle{theme.fontFamily, 13, 500, 0, std::nullopt, tokens.ink2});
    applyTextStyle(m_helper, TextStyle{theme.fontFamily, 12, 400, 0, std::nullopt, tokens.muted});
    applyTextStyle(m_error, TextStyle{theme.fontFamily, 12, 500, 0, std::nullopt, theme.scheme.error});

    // The list is a copy, so removing actions inside the loop does not disturb it.
    const QList<QAction *> actions = m_input->actions();
    for (QAction *action : actions) {
        if (action->property("leadingIcon").toBool())
            m_input->removeAction(action);
    }
    QAction *leading = m_input->addAction(iconForGlyph(designSystemIcon(m_icon), tokens.muted), QLineEdit::LeadingPosition);
    // The mark lets the next restyle() replace this icon and leave the toggle's action in place.
    leading->setProperty("leadingIcon", true);
    if (m_toggle) {
        // The icon shows what the text is now; a click does the opposite.
        const bool shown = m_textVisible;
        m_toggle->setIcon(iconForGlyph(designSystemIcon(shown ? hideIcon : viewIcon), tokens.muted));
        m_toggle->setToolTip(shown ? m_hideTip : m_showTip);
        m_toggle->setAccessibleName(shown ? m_hideTip : m_showTip);
    }
}
