#pragma once

#include <QDialog>

class QLabel;

// The waiting dialog shown while a write is confirmed by the server. It has
// no buttons and the user cannot dismiss it (Escape and the window's close
// are ignored): only its owner closes it, by handle, with closeByHandle() or
// by deleting it.
class ProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressDialog(QWidget *parent);

    // Compact below 420 wide windows.
    static bool isCompact(QSize window) { return window.width() < 420; }

    void closeByHandle();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closing = false;
};
