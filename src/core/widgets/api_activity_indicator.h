#pragma once

#include "core/api/api_activity.h"

#include <QObject>
#include <QTimer>
#include <QWidget>
#include <chrono>

class BusySpinner;
class QLabel;
class QProgressBar;

// Follows the request counters and shows them only once activity has lasted
// `delay`, so that quick reads do not make the screen flicker. Activity that
// stops hides at once; activity that starts again waits the delay again.
class ActivityListener : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDelay{250};

    // `activity` must outlive the listener.
    explicit ActivityListener(ApiActivity &activity, std::chrono::milliseconds delay = defaultDelay,
                              QObject *parent = nullptr);
    ~ActivityListener() override;

    bool isShowing() const { return m_visible; }
    // The counters as shown: the live ones while showing, else 0.
    int reads() const { return m_visible ? m_activity.reads() : 0; }
    int writes() const { return m_visible ? m_activity.writes() : 0; }
    bool isWaiting() const { return m_timer.isActive(); }

signals:
    // What is shown changed: showing began or ended, or the counts moved.
    void changed();

private:
    void onActivity();

    ApiActivity &m_activity;
    ApiActivity::ListenerId m_listener = 0;
    QTimer m_timer;
    bool m_visible = false;
};

// The thin bar under the top bar: an indeterminate line 3 high while requests
// are in flight (after the delay), or at once while the workspace says it is
// busy. Its accessible name says "A guardar" while a write is counted and
// "A carregar" otherwise.
class ApiActivityBar : public QWidget
{
    Q_OBJECT

public:
    explicit ApiActivityBar(ApiActivity &activity, std::chrono::milliseconds delay = ActivityListener::defaultDelay,
                            QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isShowingProgress() const;
    QString progressLabel() const;

private:
    void sync();

    ActivityListener m_listener;
    QProgressBar *m_bar;
    bool m_active = false;
};

// The "A guardar…" pill at the top centre of its parent while writes are in
// flight (after the delay). Clicks pass through it to the content below.
class SavingIndicator : public QWidget
{
    Q_OBJECT

public:
    SavingIndicator(ApiActivity &activity, QWidget *parent,
                    std::chrono::milliseconds delay = ActivityListener::defaultDelay);

    bool isShowingPill() const { return isVisible(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void place();

    ActivityListener m_listener;
    BusySpinner *m_spinner;
    QLabel *m_text;
};
