/*
 * Ignores close events until finishByButton() has set m_closing; the flag goes up before done() so
 * that a close event raised while finishing gets through.
 */
#include "core/widgets/button_closed_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

void ButtonClosedDialog::finishByButton(int code)
{
    m_closing = true;
    done(code);
}

void ButtonClosedDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    PanelDialog::keyPressEvent(event);
}

void ButtonClosedDialog::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        PanelDialog::closeEvent(event);
    else
        event->ignore();
}
