/*
 * Pure arithmetic that turns linear progress into an opacity and a scale, with no state kept
 * between calls. Route motion passes through routeCurve into routeFrame, resultPanelFrame shapes
 * its own value, and compose merges two such frames.
 */
#include "core/widgets/modal_motion.h"

#include <algorithm>

namespace modal_motion {

double easeOutCubic(double t)
{
    const double rest = 1.0 - std::clamp(t, 0.0, 1.0);
    return 1.0 - rest * rest * rest;
}

double easeInCubic(double t)
{
    const double clamped = std::clamp(t, 0.0, 1.0);
    return clamped * clamped * clamped;
}

double routeCurve(double value, bool closing)
{
    return closing ? easeInCubic(value) : easeOutCubic(value);
}

ModalFrame routeFrame(ModalStyle style, double value, bool closing)
{
    const double eased = routeCurve(value, closing);
    // Opening at value 0.5 eases to 0.875, giving scale 0.99; closing at 0.5 eases to 0.125,
    // giving 0.93.
    if (style == ModalStyle::Feedback)
        return {eased, 0.92 + 0.08 * eased};
    return {eased, 1.0};
}

double barrierOpacity(ModalStyle style, bool dark)
{
    if (style == ModalStyle::Feedback)
        return 0.48;
    return dark ? 0.55 : 0.28;
}

ModalFrame resultPanelFrame(double controllerValue)
{
    const double t = easeOutCubic(controllerValue);
    return {t, 1.08 - 0.08 * t};
}

ModalFrame compose(ModalFrame outer, ModalFrame inner)
{
    return {outer.opacity * inner.opacity, outer.scale * inner.scale};
}

} // namespace modal_motion
