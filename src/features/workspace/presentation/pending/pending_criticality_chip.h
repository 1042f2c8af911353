#pragma once

#include <QColor>
#include <QWidget>

// "Crítico" in the theme's error colour or "Moderado" in orange: the label
// in bold on a 14 % tint of the colour, bordered at 36 %, corner radius 18.
//
// Object name: "pendingCriticalityChip".
class PendingCriticalityChip : public QWidget
{
    Q_OBJECT

public:
    explicit PendingCriticalityChip(bool critical, QWidget *parent = nullptr);

    bool critical() const { return m_critical; }
    QString label() const;
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr QRgb moderateColor = 0xFFC25E00;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    bool m_critical;
};
