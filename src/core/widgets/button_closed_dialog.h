#pragma once

#include "core/widgets/panel_dialog.h"

class QCloseEvent;
class QKeyEvent;

// A panel dialog that only its own buttons close: Escape and the window's
// close button do nothing, so a form full of typed values is never lost by
// a stray key. The buttons finish it through finishByButton().
class ButtonClosedDialog : public PanelDialog
{
    Q_OBJECT

public:
    using PanelDialog::PanelDialog;

protected:
    void finishByButton(int code);
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closing = false;
};
