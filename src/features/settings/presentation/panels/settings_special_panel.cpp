/*
 * Builds the shared frame around an empty body that derived panels fill through bodyLayout(). Both
 * exist once this constructor ends, so a derived constructor can add widgets and call setAction()
 * straight away.
 */
#include "features/settings/presentation/panels/settings_special_panel.h"

#include "features/settings/presentation/fields/settings_panel_frame.h"

#include <QLabel>
#include <QVBoxLayout>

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
    // The frame may have no description label; the answer is then an empty string.
    return m_frame->descriptionLabel() ? m_frame->descriptionLabel()->text() : QString();
}

void SettingsSpecialPanel::setAction(QWidget *action)
{
    m_frame->setAction(action);
}
