#pragma once

#include <QString>
#include <QWidget>

class FlowLayout;
class FluentSurface;
class QLabel;

// The settings surface: the card every block of the settings screen stands on
// (navigator, headers, panels), around `child`.
FluentSurface *settingsSurface(QWidget *child, QWidget *parent = nullptr);

// The frame every settings panel shares, on the settings surface: a first line
// with the title and, when given, the action control (the two wrap onto two
// lines when the width is short); below it the description in the secondary
// text colour when given; below that the content. Left-aligned.
//
// Takes `content` and `action` as children. Object names: "settingsPanelTitle",
// "settingsPanelDescription" (absent without a description).
class SettingsPanelFrame : public QWidget
{
    Q_OBJECT

public:
    SettingsPanelFrame(const QString &title, QWidget *content, QWidget *action = nullptr,
                       const QString &description = QString(), QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    // Null without a description.
    QLabel *descriptionLabel() const { return m_description; }
    QWidget *content() const { return m_content; }
    // Null without an action.
    QWidget *action() const { return m_action; }
    // Puts `action` at the end of the title line, in place of any earlier one.
    void setAction(QWidget *action);
    FluentSurface *surface() const { return m_surface; }

private:
    QLabel *m_title;
    QLabel *m_description = nullptr;
    QWidget *m_content;
    QWidget *m_action = nullptr;
    QWidget *m_firstLine;
    FlowLayout *m_firstLineLayout;
    FluentSurface *m_surface;
};
