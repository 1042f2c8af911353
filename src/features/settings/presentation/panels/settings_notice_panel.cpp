#include "features/settings/presentation/panels/settings_notice_panel.h"

#include "features/settings/presentation/panels/settings_special_panel.h"

#include <QVBoxLayout>

SettingsNoticePanel::SettingsNoticePanel(const QString &text, QWidget *parent) : SettingsPanel(parent), m_text(text)
{
    setObjectName(QStringLiteral("settingsNoticePanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(specialPanelNotice(text, false, this));
}
