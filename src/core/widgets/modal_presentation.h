#pragma once

#include "core/widgets/modal_backdrop.h"
#include "core/widgets/modal_motion.h"

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <chrono>

class QDialog;
class QWidget;

// The presentation of one modal dialog: the dimmed backdrop over the window
// it stands on, its fade-in (and a feedback dialog's growth) as it opens, and
// the backdrop's fade-out once it hides, however it went (finished, closed or
// destroyed). Lives as a child of the dialog; the backdrop outlives the
// dialog for its fade-out and then deletes itself.
class ModalPresentation : public QObject
{
    Q_OBJECT

public:
    // Call just before the dialog is opened.
    static void attach(QDialog *dialog, std::chrono::milliseconds transition = modal_motion::transition);

    // The window a dialog dims: the first window above it that is not itself
    // a dialog (a dialog over a dialog dims the application window again).
    // None for a dialog without such a window.
    static QWidget *hostWindow(const QDialog *dialog);

    // A barrier opacity of the dialog's own, instead of its style's.
    static void setBarrierOpacity(QDialog *dialog, double opacity);
    // The barrier opacity `dialog` is shown with.
    static double barrierOpacityOf(const QDialog *dialog);

    ModalBackdrop *backdrop() const { return m_backdrop.data(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ModalPresentation(QDialog *dialog, std::chrono::milliseconds transition);
    ~ModalPresentation() override;

    void apply(double value);
    void leave();

    QDialog *m_dialog;
    AnimatedModal *m_animated;
    ModalStyle m_style;
    std::chrono::milliseconds m_transition;
    QPointer<ModalBackdrop> m_backdrop;
    QVariantAnimation m_enter;
    bool m_left = false;
};
