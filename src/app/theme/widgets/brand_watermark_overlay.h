#pragma once

#include "app/theme/logo_picture.h"

#include <QPointer>
#include <QWidget>

// The faint logo behind workspace pages. It covers its whole parent, lets every
// pointer event through to what lies beneath, and paints the watermark picture
// centred at the watermark size and opacity of the brand visuals; nothing when
// the institution switched the watermark off. Lay it first among the page's
// children (or call lower()) so that it lies behind the content.
class BrandWatermarkOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit BrandWatermarkOverlay(QWidget *parent);

    // Whether anything is painted.
    bool isShowingWatermark() const { return m_enabled; }
    double paintedOpacity() const { return m_opacity; }
    double paintedSize() const { return m_size; }
    const LogoPicture &picture() const { return m_picture; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void coverParent();

    bool m_enabled = false;
    double m_opacity = 0;
    double m_size = 0;
    LogoPicture m_picture;
};
