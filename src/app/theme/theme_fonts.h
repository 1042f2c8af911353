#pragma once

#include <QStringList>
#include <functional>

// The fonts bundled into the resources: the two Fluent System Icons fonts and
// the text families Inter and Manrope. Registering them makes them available
// by family name whatever the machine has installed.
namespace ThemeFonts {

// Registers every bundled font once per process (further calls do nothing)
// and returns the families now available from the bundle. Call it after the
// application object exists. Waits for a registration that
// startRegistering() began.
QStringList registerBundled();

// Begins the registration on a worker thread, for the start-up: the font
// database's first load takes milliseconds that other start-up work (nothing
// that touches fonts) can use. registerBundled() then waits for it, and must
// come before any font is looked up: a family looked up before its font is
// registered would fall back for good. `whenDone`, if given, is called on the
// worker thread once the fonts are in (only by the call that begins it).
void startRegistering(std::function<void()> whenDone = {});

// The resource paths of the bundled fonts.
QStringList bundledFontPaths();

} // namespace ThemeFonts
