#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// A short message at the bottom of its parent, in the inverse colours, that
// goes away by itself. Showing a new message replaces the one on screen.
class SnackBar : public QWidget
{
    Q_OBJECT

public:
    explicit SnackBar(QWidget *parent, std::chrono::milliseconds duration = std::chrono::milliseconds(4000));

    void showMessage(const QString &message);
    QString message() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_text;
    QTimer m_timer;
};
