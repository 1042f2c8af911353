/*
 * Lays out a page header in one horizontal row: an optional icon, a text column that takes the
 * spare width, and an optional action. Everything is built in the constructor and owned through
 * Qt's parent links. Only the subtitle label is kept as a member, because setSubtitle changes it
 * later. The icon is coloured once, with the given colour or the palette's at that moment.
 */
#include "core/widgets/page_title_row.h"

#include "core/widgets/widget_fonts.h"
#include "core/widgets/widget_palette.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The page icon recoloured to one colour (icons are drawn as masks).
QPixmap tinted(const QIcon &icon, const QColor &color, int size, qreal ratio)
{
    QPixmap pixmap = icon.pixmap(QSize(size, size), ratio);
    QPainter painter(&pixmap);
    // SourceIn takes the fill's colour but keeps the icon's alpha, so soft edges stay soft and
    // empty areas stay empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

} // namespace

PageTitleRow::PageTitleRow(const QIcon &icon, const QString &title, const QString &subtitle, QAbstractButton *action,
                           const QColor &color, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setObjectName(QStringLiteral("pageTitleIcon"));
        const QColor tint = color.isValid() ? color : widget_palette::primary(palette());
        // The ratio keeps the icon sharp on dense screens: 32 at ratio 2 asks for 64 device
        // pixels.
        iconLabel->setPixmap(tinted(icon, tint, 32, devicePixelRatioF()));
        row->addWidget(iconLabel, 0, Qt::AlignVCenter);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("pageTitleLabel"));
    // Keeps Qt from guessing at rich text: a title containing tags is shown literally.
    titleLabel->setTextFormat(Qt::PlainText);
    // The small headline role: 24, bold, tight.
    setDesignFont(titleLabel, 24, QFont::Bold, -0.5);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setObjectName(QStringLiteral("pageSubtitleLabel"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(titleLabel);
    column->addWidget(m_subtitle);
    // The stretch of 1 gives the text all spare width, which pushes the action to the far end.
    row->addLayout(column, 1);
    if (action) {
        // The row becomes the action's owner and destroys it along with itself. A null action
        // simply leaves the text column last.
        action->setParent(this);
        row->addWidget(action, 0, Qt::AlignVCenter);
    }
}

void PageTitleRow::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}
