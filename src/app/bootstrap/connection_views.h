#pragma once

#include <QWidget>
#include <functional>

class PremiumProcessingScreen;
class QLabel;
class QPushButton;

// The full-window page of a start-up that failed: an icon, "Não foi possível
// ligar ao Orbalend", the failure's text, and "Tentar novamente".
//
// Object names: "connectionErrorView", "connectionErrorTitle",
// "connectionErrorMessage", "connectionRetryButton".
class ConnectionErrorView : public QWidget
{
    Q_OBJECT

public:
    ConnectionErrorView(const QString &failureText, std::function<void()> retry, QWidget *parent = nullptr);

    QString message() const;

private:
    void restyle();

    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_message;
};

// The full-window page while start-up runs: the processing screen with
// "A ligar ao servidor seguro…".
class ConnectionProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectionProgressView(QWidget *parent = nullptr);
};
