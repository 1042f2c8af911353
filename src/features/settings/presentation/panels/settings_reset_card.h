#pragma once

#include "features/settings/presentation/settings_panel.h"

#include <functional>

class DialogService;
class QLabel;
class QPushButton;

// The danger-zone card of the organisation reset, for managers, in the
// language of the running application. The reset itself is offered by the
// administration of the organisation; until this workstation has it, the
// button says so and nothing is sent. `onReset` is what a completed reset
// must run (a reload of the settings).
//
// Object names: "resetCard", "resetCardTitle", "resetCardText", "resetCardButton".
class SettingsResetCard final : public SettingsPanel
{
    Q_OBJECT

public:
    SettingsResetCard(DialogService &dialogs, std::function<void()> onReset, QWidget *parent = nullptr);

    void sync() override;

    // What the button tells while the reset is not available here.
    static QString unavailableMessage();

private:
    void explain();

    DialogService &m_dialogs;
    std::function<void()> m_onReset;
    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_button;
};
