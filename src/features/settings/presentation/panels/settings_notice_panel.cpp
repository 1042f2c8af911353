/*
 * Wraps one fixed text in a notice widget that fills the whole panel, and keeps a copy so that
 * text() can answer without asking the child widget.
 */
#include "features/settings/presentation/panels/settings_notice_panel.h"

#include "features/settings/presentation/fields/settings_marks.h"

#include <QVBoxLayout>

SettingsNoticePanel::SettingsNoticePanel(const QString &text, QWidget *parent) : SettingsPanel(parent), m_text(text)
{
    setObjectName(QStringLiteral("settingsNoticePanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *notice = new SettingsNotice(text, false, this);
    notice->setObjectName(QStringLiteral("specialPanelNotice"));
    layout->addWidget(notice);
}
