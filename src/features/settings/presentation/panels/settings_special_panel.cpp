#include "features/settings/presentation/panels/settings_special_panel.h"

#include "app/theme/icon_painting.h"
#include "core/widgets/widget_palette.h"
#include "features/settings/presentation/fields/settings_panel_frame.h"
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
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    m_frame = new SettingsPanelFrame(title, body, nullptr, description, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
}

QString SettingsSpecialPanel::title() const
{
    return m_frame->titleLabel()->text();
}

QString SettingsSpecialPanel::description() const
{
    return m_frame->descriptionLabel() ? m_frame->descriptionLabel()->text() : QString();
}

void SettingsSpecialPanel::setAction(QWidget *action)
{
    m_frame->setAction(action);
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
