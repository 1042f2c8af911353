#pragma once

#include "core/widgets/modal_motion.h"

#include <QDialog>

class MotionEffect;

// The waiting dialog shown while a write is confirmed by the server. It has
// no buttons and the user cannot dismiss it (Escape and the window's close
// are ignored): only its owner closes it, by handle, with closeByHandle() or
// by deleting it.
class ProgressDialog : public QDialog, public AnimatedModal
{
    Q_OBJECT

public:
    explicit ProgressDialog(QWidget *parent);

    // Compact below 420 wide windows.
    static bool isCompact(QSize window) { return window.width() < 420; }

    void closeByHandle();

    void reject() override;

    ModalStyle modalStyle() const override { return ModalStyle::Feedback; }
    void setRouteFrame(ModalFrame frame) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    MotionEffect *m_motion;
    bool m_closing = false;
};
