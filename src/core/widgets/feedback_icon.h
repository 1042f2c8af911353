#pragma once

#include "core/widgets/painted_glyph.h"

#include <QColor>
#include <QWidget>

// The badge of an outcome: a tinted rounded tile holding a filled circle in
// the colour with the glyph in white.
class FeedbackIcon : public QWidget
{
    Q_OBJECT

public:
    FeedbackIcon(Glyph glyph, const QColor &color, QWidget *parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {52, 52}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    QColor m_color;
};
