#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The body of a screen that is still being prepared: the page's title and a
// sentence saying so. One widget serves every such route; the page changes
// its title in place. Object names: "routePreparing", "routePreparingTitle",
// "routePreparingText".
class PreparingBody : public QWidget
{
    Q_OBJECT

public:
    explicit PreparingBody(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;

private:
    QLabel *m_title;
    QLabel *m_text;
};

// The risk centre when its read failed: a sentence and a retry button,
// enabled while nothing loads. Object names: "riskCenterError",
// "riskCenterRetry".
class RiskErrorBody : public QWidget
{
    Q_OBJECT

public:
    RiskErrorBody(std::function<void()> retry, QWidget *parent = nullptr);

    void setRetryEnabled(bool enabled);

private:
    QPushButton *m_retry;
};

// The risk centre's pager under its page of at most 50 scores: shown when
// there is a page before or possibly one after. Object names:
// "riskCenterPager", "riskCenterPrevious", "riskCenterNext".
class RiskCenterPager : public QWidget
{
    Q_OBJECT

public:
    // `move` gets -1 for the page before, +1 for the page after.
    explicit RiskCenterPager(std::function<void(int direction)> move, QWidget *parent = nullptr);

    void sync(int offset, int rowCount, bool loading);

private:
    QPushButton *m_previous;
    QPushButton *m_next;
};

// The risk centre's screen with its pager below it.
class RiskCenterBody : public QWidget
{
    Q_OBJECT

public:
    RiskCenterBody(QWidget *screen, std::function<void(int direction)> move, QWidget *parent = nullptr);

    QWidget *screen() const { return m_screen; }
    RiskCenterPager *pager() const { return m_pager; }

private:
    QWidget *m_screen;
    RiskCenterPager *m_pager;
};
