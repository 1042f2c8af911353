#pragma once

#include <QString>

class QPushButton;
class QVBoxLayout;
class QWidget;

// Puts `panel` in the frame every settings panel shares (SettingsPanelFrame):
// the title (with an optional action at its end), an optional description,
// then the body, which the caller adds to the returned layout.
QVBoxLayout *frameTransferPanel(QWidget *panel, const QString &title, const QString &description = {},
                                QPushButton *action = nullptr);
