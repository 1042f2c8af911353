#pragma once

#include "features/settings/presentation/settings_panel.h"

class QLabel;
class QVBoxLayout;
class SettingsPanelFrame;

// A special panel in the frame every settings panel shares: the title with an
// optional action on its line, an optional description, then the body that
// the subclass fills through bodyLayout().
class SettingsSpecialPanel : public SettingsPanel
{
    Q_OBJECT

public:
    // Takes `action` as a child.
    SettingsSpecialPanel(const QString &title, const QString &description, QWidget *action, QWidget *parent);

    QString title() const;
    QString description() const;
    SettingsPanelFrame *frame() const { return m_frame; }

protected:
    QVBoxLayout *bodyLayout() const { return m_body; }

private:
    SettingsPanelFrame *m_frame;
    QVBoxLayout *m_body;
};

// A full-width box with an information icon and a text (an error icon and
// the error tint when `error`).
QWidget *specialPanelNotice(const QString &text, bool error = false, QWidget *parent = nullptr);
