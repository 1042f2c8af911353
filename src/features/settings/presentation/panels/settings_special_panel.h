#pragma once

#include "features/settings/presentation/settings_panel.h"

class QLabel;
class QVBoxLayout;

// The frame of a special panel: the title with an optional action on its
// line, an optional description in the secondary text colour, then the body.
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
    QLabel *m_title;
    QLabel *m_description = nullptr;
    QVBoxLayout *m_header;
    QVBoxLayout *m_body;
};

// A full-width box with an information icon and a text (an error icon and
// the error tint when `error`).
QWidget *specialPanelNotice(const QString &text, bool error = false, QWidget *parent = nullptr);
