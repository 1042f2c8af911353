#pragma once

#include <QEasingCurve>
#include <QPushButton>
#include <QWidget>

class QVariantAnimation;

// The header row of an expansion tile: its title, and an arrow at the end
// that turns from pointing down (closed) to pointing up (open).
class ExpansionHeader : public QPushButton
{
    Q_OBJECT

public:
    explicit ExpansionHeader(const QString &title, QWidget *parent = nullptr);

    // 0 closed .. 1 open: how far the arrow has turned.
    void setTurn(qreal turn);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_turn = 0;
};

// A titled section that opens to show its content and closes to hide it, in
// 320 ms on the application's easing. The header is a row of shape 10 with a
// muted arrow (property "expansionHeader" of the style sheet).
//
// Object names: "expansionHeader", "expansionBody".
class ExpansionTile : public QWidget
{
    Q_OBJECT

public:
    // Takes `content` as a child.
    ExpansionTile(const QString &title, QWidget *content, bool open = false, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    // 0 closed .. 1 open, as shown now.
    qreal progress() const { return m_progress; }

    static constexpr int openMilliseconds = 320;
    // cubic(0.22, 1.0, 0.36, 1.0): a quick start and a long, soft landing.
    static QEasingCurve openingCurve();

signals:
    void toggled(bool open);

private:
    void reveal(qreal progress);

    ExpansionHeader *m_header;
    QWidget *m_body;
    QVariantAnimation *m_animation;
    bool m_open;
    qreal m_progress;
};
