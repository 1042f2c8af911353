#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class BrandLogo;
class MotionEffect;

// The full-screen view of the root while the application connects: the
// institution's logo on a lifted card, its trade name, a spinner, a title and
// a subtitle, centred over a soft glow of the brand colour. The group fades and
// settles in each time the screen appears. It follows the brand palette and
// visuals and the active theme.
class PremiumProcessingScreen : public QWidget
{
    Q_OBJECT

public:
    PremiumProcessingScreen(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString tradeName() const;
    QString title() const;
    QString subtitle() const;
    // The entrance, 0 (not yet) to 1 (settled).
    double entranceProgress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void restyle();
    void setProgress(double eased);

    QWidget *m_group;
    QWidget *m_card;
    QLabel *m_tradeName;
    QLabel *m_title;
    QLabel *m_subtitle;
    MotionEffect *m_entrance;
    QVariantAnimation m_entranceAnimation;
    double m_progress = 1;
};
