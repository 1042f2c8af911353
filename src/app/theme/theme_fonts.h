#pragma once

#include <QStringList>

// The fonts bundled into the resources: the two Fluent System Icons fonts and
// the text families Inter and Manrope. Registering them makes them available
// by family name whatever the machine has installed.
namespace ThemeFonts {

// Registers every bundled font once per process (further calls do nothing)
// and returns the families now available from the bundle. Call it after the
// application object exists.
QStringList registerBundled();

// The resource paths of the bundled fonts.
QStringList bundledFontPaths();

} // namespace ThemeFonts
