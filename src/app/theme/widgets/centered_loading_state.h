#pragma once

#include <QWidget>

class QLabel;
class OrbalendProgressIndicator;

// A loading message for pages and panels: a spinner of 42, 16 of space and the
// message below it, the group centred in all the space it is given. Where the
// space has no height of its own it asks for `unboundedHeight`.
class CenteredLoadingState : public QWidget
{
    Q_OBJECT

public:
    explicit CenteredLoadingState(const QString &message, double unboundedHeight = 360, QWidget *parent = nullptr);

    QString message() const;
    void setMessage(const QString &message);

    QSize sizeHint() const override;

private:
    double m_unboundedHeight;
    OrbalendProgressIndicator *m_spinner;
    QLabel *m_message;
};
