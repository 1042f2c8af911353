#pragma once

#include "app/theme/app_theme.h"

#include <QProxyStyle>

// The painters of the few controls a style sheet cannot draw well: check boxes
// and radio buttons (filled in the brand colour with a mark in its readable
// text colour), and no dotted focus rectangles. Everything else is Fusion under
// the application's style sheet.
class OrbalendStyle : public QProxyStyle
{
    Q_OBJECT

public:
    OrbalendStyle();

    void setTheme(const AppTheme &theme);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    void drawCheckBox(const QStyleOption *option, QPainter *painter) const;
    void drawRadio(const QStyleOption *option, QPainter *painter) const;

    AppTheme m_theme;
};
