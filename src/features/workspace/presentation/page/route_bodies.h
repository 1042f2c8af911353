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
