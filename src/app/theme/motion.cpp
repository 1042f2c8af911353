/*
 * Builds a curve from one cubic Bézier segment and samples curves, treating progress outside 0..1
 * as the nearest end.
 */
#include "app/theme/motion.h"

#include <QPointF>

QEasingCurve standardEasing()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.22, 1.0), QPointF(0.36, 1.0), QPointF(1.0, 1.0));
    return curve;
}

double easedProgress(const QEasingCurve &curve, double t)
{
    return curve.valueForProgress(qBound(0.0, t, 1.0));
}
