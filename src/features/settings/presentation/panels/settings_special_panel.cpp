#include "features/settings/presentation/panels/settings_special_panel.h"

#include "app/theme/icon_painting.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/presentation/settings_text_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const IconGlyph kInfoIcon = fluentRegular(0xF4A3);
const IconGlyph kErrorIcon = fluentRegular(0xF3F1);

} // namespace

SettingsSpecialPanel::SettingsSpecialPanel(const QString &title, const QString &description, QWidget *parent)
    : SettingsPanel(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    m_header = new QVBoxLayout;
    m_header->setSpacing(4);
    m_title = settingsTextLabel(title, this);
    m_title->setObjectName(QStringLiteral("settingsPanelTitle"));
    QFont font = m_title->font();
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(17);
    m_title->setFont(font);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(m_title, 1);
    m_header->addLayout(titleRow);
    if (!description.isEmpty()) {
        m_description = settingsTextLabel(description, this);
        m_description->setObjectName(QStringLiteral("settingsPanelDescription"));
        m_description->setForegroundRole(QPalette::PlaceholderText);
        m_header->addWidget(m_description);
    }
    column->addLayout(m_header);
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    column->addLayout(m_body);
}

QString SettingsSpecialPanel::title() const
{
    return m_title->text();
}

QString SettingsSpecialPanel::description() const
{
    return m_description ? m_description->text() : QString();
}

void SettingsSpecialPanel::setAction(QWidget *action)
{
    auto *titleRow = static_cast<QHBoxLayout *>(m_header->itemAt(0)->layout());
    titleRow->addWidget(action);
}

QWidget *specialPanelNotice(const QString &text, bool error, QWidget *parent)
{
    const QPalette palette = QApplication::palette();
    const QColor tint = error ? widget_palette::error(palette) : widget_palette::primary(palette);
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("specialPanelNotice"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#specialPanelNotice { background-color: rgba(%1, %2, %3, 20); border-radius: 12px; }")
                           .arg(tint.red())
                           .arg(tint.green())
                           .arg(tint.blue()));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    auto *icon = new QLabel(box);
    icon->setPixmap(iconForGlyph(error ? kErrorIcon : kInfoIcon, tint).pixmap(20, 20));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *label = settingsTextLabel(text, box);
    label->setObjectName(QStringLiteral("settingsNoticeText"));
    row->addWidget(label, 1);
    return box;
}
