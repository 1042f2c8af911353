/*
 * Wraps an empty body widget in the shared settings frame, fills the panel with it and hands back
 * the body's layout.
 */
#include "features/settings/presentation/transfer/transfer_panel_frame.h"

#include "features/settings/presentation/fields/settings_panel_frame.h"

#include <QPushButton>
#include <QVBoxLayout>

QVBoxLayout *frameTransferPanel(QWidget *panel, const QString &title, const QString &description,
                                QPushButton *action)
{
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(12);
    // Qt refuses a second layout on a widget, so the panel must not have one yet.
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsPanelFrame(title, body, action, description, panel));
    return bodyLayout;
}
