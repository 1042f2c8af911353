#pragma once

#include <QLabel>

// A plain-text label kept on one line: text longer than the label's width is
// cut with an ellipsis, and the whole text shows in its tooltip. It accepts
// any width, so a long title never widens the centre.
class OneLineLabel : public QLabel
{
    Q_OBJECT

public:
    explicit OneLineLabel(QString text, QWidget *parent = nullptr);

    QString fullText() const { return m_text; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refit();

    QString m_text;
};
