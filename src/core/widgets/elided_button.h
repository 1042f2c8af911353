#pragma once

#include <QPushButton>

// A push button whose label stays on one line: a label longer than the
// button is cut with an ellipsis, and the whole label shows in a tooltip.
// It asks for the room of its whole label but accepts less, so a long label
// never widens the dialog that holds it.
class ElidedButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ElidedButton(const QString &label, QWidget *parent = nullptr);

    QString fullText() const { return m_label; }
    bool isElided() const { return text() != m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QSize sizeFor(const QString &label) const;
    void refit();

    QString m_label;
};
