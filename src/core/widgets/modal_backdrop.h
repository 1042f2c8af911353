#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

// The dimmed layer behind a modal dialog: black over the whole window the
// dialog stands on, following that window's size. It takes every click and
// wheel turn that lands on it, so nothing beneath reacts while it is up.
class ModalBackdrop : public QWidget
{
    Q_OBJECT

public:
    // Covers `host` (a top-level window) and starts fully transparent;
    // `fullOpacity` is its opacity when the dialog is fully open.
    ModalBackdrop(QWidget *host, double fullOpacity);

    // Follows the dialog's route value (0 closed .. 1 open).
    void setRouteValue(double value, bool closing);
    double routeValue() const { return m_value; }
    double opacity() const { return m_opacity; }
    double fullOpacity() const { return m_fullOpacity; }

    // Fades out from where it stands over `duration` (at once for zero),
    // then deletes itself.
    void leave(std::chrono::milliseconds duration);
    bool isLeaving() const { return m_leaving; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    double m_fullOpacity;
    double m_value = 0;
    double m_opacity = 0;
    bool m_leaving = false;
    QVariantAnimation m_exit;
};
