/*
 * Draws a small "by" next to a wordmark and turns the pair into one web link when it holds a
 * usable address. The constructor filters the address once, and the stored result decides the
 * cursor, the focus and whether a click or key opens anything. Both input handlers end in one
 * opening step, which hands the address to the launcher. Fonts, ink and wordmark are set again on
 * every theme change.
 */
#include "features/auth/presentation/tovira_signature.h"

#include "app/theme/color_rules.h"
#include "app/theme/text_style.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"
#include "core/platform/url_launcher.h"
#include "core/widgets/measured_label.h"
#include "features/auth/presentation/auth_pictures.h"
#include "features/auth/presentation/maker_site_value.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// Gives back the parsed address only when it is valid, http or https, and has a host; anything
// else becomes an empty QUrl. Empty is what isLink() reads as "no link", so a file address or a
// text without a scheme never reaches the launcher.
QUrl webAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

} // namespace

ToviraSignature::ToviraSignature(UrlLauncher &launcher, QUrl site, QWidget *parent)
    : QWidget(parent), m_launcher(launcher), m_site(webAddress(site.toString()))
{
    setObjectName(QStringLiteral("tovira-signature"));
    setAccessibleName(QStringLiteral("by TOVIRA"));
    // Without a link the widget keeps Qt's default of taking no focus, so Tab passes over it.
    if (isLink()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setToolTip(m_site.toString());
        setAccessibleDescription(QStringLiteral("Ligação"));
    }
    m_by = new MeasuredLabel(QStringLiteral("by"), this);
    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("toviraWordmark"));
    m_mark->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(5);
    layout->addWidget(m_by);
    layout->addWidget(m_mark);
    connect(&activeTheme(), &ActiveTheme::changed, this, &ToviraSignature::restyle);
    // Needs both labels to exist, since it styles them through their pointers.
    restyle();
}

QUrl ToviraSignature::webSite()
{
    return webAddress(QString::fromUtf8(build_values::makerWebsiteUrl));
}

bool ToviraSignature::showsPicture() const
{
    return !m_mark->pixmap().isNull();
}

void ToviraSignature::restyle()
{
    const AppTheme &theme = activeTheme().current();
    const QColor ink = atPercent(theme.scheme.onSurface, 38);
    TextStyle by{theme.fontFamily, 10, 400, 0, std::nullopt, ink};
    applyTextStyle(m_by, by);
    // Read back after the style is applied, so the italic is added to the font the label has by
    // then.
    QFont italic = m_by->font();
    italic.setItalic(true);
    m_by->setFont(italic);

    const QPixmap picture = auth_pictures::makerWordmark(theme.dark, 11, devicePixelRatioF());
    if (picture.isNull()) {
        m_mark->setPixmap(QPixmap());
        // Setting text on a QLabel drops its pixmap, which is why showsPicture() is false from
        // here on.
        m_mark->setText(QStringLiteral("TOVIRA"));
        applyTextStyle(m_mark, TextStyle{theme.fontFamily, 10, 600, 0.8, std::nullopt, ink});
        m_mark->setGraphicsEffect(nullptr);
    } else {
        m_mark->setText(QString());
        // The picture goes in last: a setText() after it would clear it again.
        m_mark->setPixmap(picture);
        auto *fade = new QGraphicsOpacityEffect(m_mark);
        fade->setOpacity(0.8);
        // The label owns the effect and deletes the one it had, so repeated theme changes do not
        // pile effects up.
        m_mark->setGraphicsEffect(fade);
    }
}

void ToviraSignature::open()
{
    if (isLink())
        m_launcher.open(m_site);
}

void ToviraSignature::mouseReleaseEvent(QMouseEvent *event)
{
    // The release goes to the widget that was pressed, even with the pointer elsewhere; dragging
    // off before letting go therefore cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    QWidget::mouseReleaseEvent(event);
}

void ToviraSignature::keyPressEvent(QKeyEvent *event)
{
    if (isLink() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}
