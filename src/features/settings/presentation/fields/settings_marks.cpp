#include "features/settings/presentation/fields/settings_marks.h"

#include "app/theme/icon_painting.h"
#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr IconGlyph infoIcon = fluentRegular(0xF4A4);
constexpr IconGlyph errorIcon = fluentRegular(0xF3F2);

void paintTint(QWidget &widget, const QColor &color, qreal radius)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(widget_palette::withOpacity(color, 0.28), 1));
    painter.setBrush(widget_palette::withOpacity(color, 0.10));
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace

SettingsGlyph::SettingsGlyph(IconGlyph glyph, int size, QPalette::ColorRole role, QWidget *parent)
    : QWidget(parent), m_glyph(glyph), m_size(size), m_role(role)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsGlyph::setGlyph(IconGlyph glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

void SettingsGlyph::setRole(QPalette::ColorRole role)
{
    if (role == m_role)
        return;
    m_role = role;
    update();
}

void SettingsGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintIconGlyph(painter, m_glyph, QRectF(rect()), palette().color(m_role));
}

SettingsNotice::SettingsNotice(const QString &text, bool error, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    m_icon = new SettingsGlyph(infoIcon, 20, QPalette::Highlight, this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("settingsNoticeText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    setText(text);
    setError(error);
}

void SettingsNotice::setText(const QString &text)
{
    if (m_text->text() != text)
        m_text->setText(text);
}

QString SettingsNotice::text() const
{
    return m_text->text();
}

void SettingsNotice::setError(bool error)
{
    m_error = error;
    m_icon->setGlyph(error ? errorIcon : infoIcon);
    m_icon->setRole(error ? QPalette::BrightText : QPalette::Highlight);
    update();
}

void SettingsNotice::paintEvent(QPaintEvent *)
{
    const QColor tint = m_error ? widget_palette::error(palette()) : widget_palette::primary(palette());
    paintTint(*this, tint, 14);
}

SettingsBadge::SettingsBadge(const QString &text, std::optional<IconGlyph> glyph, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 12, 5);
    row->setSpacing(6);
    m_icon = new SettingsGlyph(glyph.value_or(infoIcon), 15, QPalette::Link, this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("settingsBadgeText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setForegroundRole(QPalette::Link);
    setDesignFont(m_text, 12.5, QFont::DemiBold);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setText(text);
    setGlyph(glyph);
}

void SettingsBadge::setText(const QString &text)
{
    if (m_text->text() != text)
        m_text->setText(text);
}

QString SettingsBadge::text() const
{
    return m_text->text();
}

void SettingsBadge::setGlyph(std::optional<IconGlyph> glyph)
{
    m_icon->setVisible(glyph.has_value());
    if (glyph)
        m_icon->setGlyph(*glyph);
}

void SettingsBadge::paintEvent(QPaintEvent *)
{
    paintTint(*this, widget_palette::primary(palette()), height() / 2.0);
}
