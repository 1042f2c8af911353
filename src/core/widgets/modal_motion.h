#pragma once

#include <chrono>

// How modal dialogs come and go, as pure rules: the timings and curves are
// tested without a screen, and the dialog service and the dialogs only apply
// them.

// The two kinds of modal presentation.
enum class ModalStyle {
    Standard, // forms, alerts, pickers: the theme's barrier and a fade
    Feedback, // result and waiting dialogs: a darker barrier, a fade and a slight growth
};

// What a dialog looks like at one moment of its motion.
struct ModalFrame
{
    double opacity = 1;
    double scale = 1;
};

namespace modal_motion {

// Opening and closing of every modal dialog.
inline constexpr std::chrono::milliseconds transition{200};
// The result dialog's own settling on opening and fading before it finishes.
inline constexpr std::chrono::milliseconds resultForward{680};
inline constexpr std::chrono::milliseconds resultReverse{360};

double easeOutCubic(double t);
double easeInCubic(double t);

// The route value (0 closed .. 1 open, linear in time) through the curve of
// its direction: ease-out while opening, ease-in while closing.
double routeCurve(double value, bool closing);

// The dialog at route value `value`: it fades in; a feedback dialog also
// grows from 0.92 to its size.
ModalFrame routeFrame(ModalStyle style, double value, bool closing);

// The opacity of the black barrier behind an open dialog: the theme's (28 %
// light, 55 % dark) for standard dialogs, 48 % for feedback dialogs.
double barrierOpacity(ModalStyle style, bool dark);

// The result dialog's panel at its controller value (0..1, linear in time,
// clamped): t = ease-out-cubic(value), opacity t, scale 1.08 − 0.08 t — it
// settles from slightly larger to its size.
ModalFrame resultPanelFrame(double controllerValue);

// `inner` drawn inside `outer`: opacities and scales multiply.
ModalFrame compose(ModalFrame outer, ModalFrame inner);

} // namespace modal_motion

// A dialog that draws its own opening and closing frames (on its panel, where
// a scale has room) instead of fading its whole window.
class AnimatedModal
{
public:
    virtual ModalStyle modalStyle() const = 0;
    virtual void setRouteFrame(ModalFrame frame) = 0;

protected:
    ~AnimatedModal() = default;
};
