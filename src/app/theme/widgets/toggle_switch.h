#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

// An on/off switch: a white thumb that slides over a green track when on and a
// grey one when off. Click or Space toggles it.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Where the thumb stands now, 0 (off) to 1 (on).
    double thumbPosition() const { return m_position; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void slideTo(bool on, bool animate);

    double m_position = 0;
    QVariantAnimation m_slide;
};
