#pragma once

#include <QLineEdit>

// A line edit that reports a tap (a click, or Enter or Space while it has
// the focus): the entry point of read-only fields that open a picker.
class TapLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
