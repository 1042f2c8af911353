#pragma once

#include "app/theme/icon_glyph.h"

#include <QAbstractButton>
#include <QColor>

// The text of a count badge: none at zero or below, the count up to 99,
// "99+" from 100.
QString badgeText(int count);

// The colours of a count badge: error colours when urgent, else the brand's.
struct BadgeColors
{
    QColor background;
    QColor text;
};
BadgeColors badgeColors(bool urgent);

// The circular button of the top bar: a 36 × 36 circle (white with a light
// shadow in the light theme, translucent grey in the dark one) holding an
// icon, with an optional count badge over its top-right corner. The account
// and theme menus and the notification bell share its frame.
class RoundIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    RoundIconButton(const IconGlyph &icon, const QString &tooltip, QWidget *parent = nullptr);

    static constexpr int diameter = 36;

    void setGlyph(const IconGlyph &icon);
    const IconGlyph &glyph() const { return m_glyph; }
    void setIconPixels(double pixels);
    void setBadge(int count, bool urgent = false);
    int badge() const { return m_badge; }
    bool urgent() const { return m_urgent; }
    QString badgeText() const { return ::badgeText(m_badge); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRectF circleRect() const;

    IconGlyph m_glyph;
    double m_iconPixels = 18;
    int m_badge = 0;
    bool m_urgent = false;
    bool m_hovered = false;
};

// Paints the circular frame of the top bar's controls in `circle`.
void paintRoundFrame(QPainter &painter, const QRectF &circle, bool dark, bool hovered);
