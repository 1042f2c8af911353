/*
 * Builds a chip as a row of three labels (icon, caption and value) and styles them from the theme
 * that is current at construction. The two text labels are also the only store of the strings, so
 * the getters read them back from there.
 */
#include "features/workspace/presentation/chrome/profile_info_chip.h"

#include "app/theme/icon_painting.h"
#include "app/theme/widgets/active_theme.h"
#include "app/theme/widgets/theme_properties.h"

#include <QHBoxLayout>
#include <QLabel>

ProfileInfoChip::ProfileInfoChip(const IconGlyph &icon, const QString &caption, const QString &value, QWidget *parent)
    : QFrame(parent)
{
    const AppTheme &theme = activeTheme().current();
    setObjectName(QStringLiteral("profileChip"));
    // A QLabel is a QFrame as well, so the object name in the selector keeps the border and
    // background off the labels inside the chip.
    setStyleSheet(QStringLiteral("QFrame#profileChip { background: %1; border: 1px solid %2; border-radius: 11px; }")
                      .arg(theme.scheme.surfaceContainerLow.name(), theme.scheme.outlineVariant.name()));
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(iconForGlyph(icon, theme.scheme.primary).pixmap(16, 16));
    m_caption = new QLabel(caption + QStringLiteral(": "), this);
    m_caption->setObjectName(QStringLiteral("profileChipCaption"));
    // Plain text makes a string with markup characters, such as "<b>", appear as typed.
    m_caption->setTextFormat(Qt::PlainText);
    applyTextStyle(m_caption, TextStyle{theme.fontFamily, 12.5, 400, 0, std::nullopt, theme.scheme.onSurfaceVariant});
    m_value = new QLabel(value, this);
    m_value->setObjectName(QStringLiteral("profileChipValue"));
    m_value->setTextFormat(Qt::PlainText);
    applyTextStyle(m_value, TextStyle{theme.fontFamily, 12.5, 700, 0, std::nullopt, theme.scheme.onSurface});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 12, 6);
    layout->setSpacing(6);
    layout->addWidget(iconLabel);
    layout->addWidget(m_caption);
    layout->addWidget(m_value);
}

QString ProfileInfoChip::caption() const
{
    // Drops the two characters of ": " that the constructor appended, so "Estado: " comes back as
    // "Estado".
    QString text = m_caption->text();
    text.chop(2);
    return text;
}

QString ProfileInfoChip::value() const { return m_value->text(); }
