#pragma once

#include "features/settings/presentation/settings_panel.h"

class QVBoxLayout;
class SettingsPanelFrame;

// A special panel in the frame every settings panel shares: the title with an
// optional action on its line, an optional description in the secondary text
// colour, then the body, on the settings surface.
class SettingsSpecialPanel : public SettingsPanel
{
    Q_OBJECT

public:
    SettingsSpecialPanel(const QString &title, const QString &description, QWidget *parent);

    QString title() const;
    QString description() const;

protected:
    QVBoxLayout *bodyLayout() const { return m_body; }
    // Puts `action` at the end of the title line.
    void setAction(QWidget *action);

private:
    SettingsPanelFrame *m_frame;
    QVBoxLayout *m_body;
};
