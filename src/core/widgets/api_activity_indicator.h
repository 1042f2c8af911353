#pragma once

#include "core/api/api_activity.h"

#include <QObject>
#include <QPixmap>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

class OrbalendProgressIndicator;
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
// flight (after the delay): raised by elevation 3, it appears and goes at
// once, and eases into new colours over `colorChange` when the theme
// changes. Clicks pass through it to the content below.
class SavingIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultColorChange{200};
    static constexpr int elevation = 3;

    SavingIndicator(ApiActivity &activity, QWidget *parent,
                    std::chrono::milliseconds delay = ActivityListener::defaultDelay,
                    std::chrono::milliseconds colorChange = defaultColorChange);

    bool isShowingPill() const { return isVisible(); }
    // The pill itself, in the parent's coordinates; the widget around it
    // leaves room for the shadow.
    QRect pillRect() const;
    // The colours painted now (between two themes while they change).
    QColor fillColor() const { return m_fill; }
    QColor inkColor() const { return m_ink; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void place();
    void followPalette();
    void paintColors(const QColor &fill, const QColor &ink);

    ActivityListener m_listener;
    std::chrono::milliseconds m_colorChange;
    int m_shadowExtent;
    OrbalendProgressIndicator *m_spinner;
    QLabel *m_text;
    QColor m_fill;
    QColor m_ink;
    QColor m_fromFill;
    QColor m_fromInk;
    QVariantAnimation m_recolor;
    QPixmap m_shadow;
};
