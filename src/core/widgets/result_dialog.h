#pragma once

#include "core/widgets/feedback_kind.h"
#include "core/widgets/modal_motion.h"

#include <QDialog>
#include <QPointer>
#include <QVariantAnimation>
#include <chrono>

class MotionEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class RoundedPanel;

// Sizes of the result dialog for the size of the window it stands over.
struct ResultDialogMetrics
{
    bool narrow = false;  // window less than 430 wide
    bool short_ = false;  // window less than 650 high
    bool compact = false; // either
    int horizontalInset = 24;
    int verticalInset = 28;
    int maxPanelWidth = 300;
    int maxPanelHeight = 0;
    int topPadding = 22;
};

ResultDialogMetrics resultDialogMetrics(QSize window);

// The settling motion on opening and the fade before finishing.
struct ResultDialogTimings
{
    std::chrono::milliseconds forward = modal_motion::resultForward;
    std::chrono::milliseconds reverse = modal_motion::resultReverse;
};

// The one dialog that reports the outcome of an operation: the kind's badge,
// a title, the message and a single "Fechar". It settles in on opening and
// fades out before it finishes; the dialog service's own opening motion
// (fade and growth) comes on top of it.
class ResultDialog : public QDialog, public AnimatedModal
{
    Q_OBJECT

public:
    using Timings = ResultDialogTimings;

    ResultDialog(FeedbackKind kind, const QString &title, const QString &message, QWidget *parent,
                 Timings timings = {});

    FeedbackKind kind() const { return m_kind; }
    ResultDialogMetrics metrics() const { return m_metrics; }

    // Runs the closing motion, then finishes the dialog ("Fechar").
    void closeWithMotion();

    ModalStyle modalStyle() const override { return ModalStyle::Feedback; }
    void setRouteFrame(ModalFrame frame) override;
    // The panel as drawn now: its own motion inside the route's.
    ModalFrame panelFrame() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();
    void applyFrame();
    void fitToWindow();

    FeedbackKind m_kind;
    Timings m_timings;
    ResultDialogMetrics m_metrics;
    RoundedPanel *m_panel;
    QScrollArea *m_scroll;
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_closeButton;
    MotionEffect *m_effect;
    QVariantAnimation m_motion;
    double m_motionValue = 1;
    ModalFrame m_route;
    bool m_closing = false;
};
