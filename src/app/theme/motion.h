#pragma once

#include <QEasingCurve>
#include <chrono>

// The one easing of the application: a quick start and a long, soft landing,
// cubic(0.22, 1.0, 0.36, 1.0).
QEasingCurve standardEasing();

// The value of `curve` at progress t (0..1).
double easedProgress(const QEasingCurve &curve, double t);

namespace motion {
inline constexpr std::chrono::milliseconds stateChange{200};
inline constexpr std::chrono::milliseconds themeCrossFade{200};
inline constexpr std::chrono::milliseconds surfaceChange{250};
inline constexpr std::chrono::milliseconds expansion{320};
} // namespace motion
