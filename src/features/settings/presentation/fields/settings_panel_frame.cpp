/*
 * Builds the card around a settings block from the inside out: the title line, the optional
 * description and the content go into one column, which is then wrapped in a surface that fills
 * the frame. The constructor and later callers both place the action through setAction(), so the
 * title line holds at most one at a time.
 */
#include "features/settings/presentation/fields/settings_panel_frame.h"

#include "app/theme/widgets/fluent_surface.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_fonts.h"

#include <QLabel>
#include <QVBoxLayout>

FluentSurface *settingsSurface(QWidget *child, QWidget *parent)
{
    auto *surface = new FluentSurface(child, QMargins(18, 18, 18, 18), parent);
    surface->setObjectName(QStringLiteral("settingsSurface"));
    return surface;
}

SettingsPanelFrame::SettingsPanelFrame(const QString &title, QWidget *content, QWidget *action,
                                       const QString &description, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_firstLine = new QWidget(column);
    m_firstLineLayout = new FlowLayout(m_firstLine, 12, 8);
    m_firstLineLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(title, m_firstLine);
    m_title->setObjectName(QStringLiteral("settingsPanelTitle"));
    m_title->setTextFormat(Qt::PlainText);
    setDesignFont(m_title, 17, QFont::DemiBold, -0.3);
    m_firstLineLayout->addWidget(m_title);
    // No action is held yet, so this call removes nothing, and a null argument leaves the title
    // alone on its line.
    setAction(action);
    layout->addWidget(m_firstLine);

    if (!description.isEmpty()) {
        m_description = new QLabel(description, column);
        m_description->setObjectName(QStringLiteral("settingsPanelDescription"));
        m_description->setTextFormat(Qt::PlainText);
        m_description->setWordWrap(true);
        m_description->setForegroundRole(QPalette::PlaceholderText);
        setDesignFont(m_description, 13);
        layout->addWidget(m_description);
    }
    layout->addSpacing(8);
    m_content->setParent(column);
    layout->addWidget(m_content);

    m_surface = settingsSurface(column, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_surface);
}

void SettingsPanelFrame::setAction(QWidget *action)
{
    // The old action leaves the layout at once but is deleted only when the event loop runs again,
    // so it can be replaced from inside its own signal handler.
    if (m_action) {
        m_firstLineLayout->removeWidget(m_action);
        m_action->deleteLater();
    }
    m_action = action;
    if (m_action) {
        m_action->setParent(m_firstLine);
        m_firstLineLayout->addWidget(m_action);
        // setParent() hides a widget, so an action swapped in while the frame is on screen has to
        // be shown again.
        m_action->show();
    }
}
