/*
 * Emits tapped() after normal mouse handling, if the left button is released inside the field.
 * Enter and Space count just in read-only fields; editable ones keep them as input.
 */
#include "core/widgets/tap_line_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>

void TapLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void TapLineEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (isReadOnly() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        emit tapped();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
