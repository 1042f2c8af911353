#pragma once

#include <QStringList>
#include <functional>

// The fonts bundled into the resources: the two Fluent System Icons fonts and
// the text families Inter and Manrope. Registering them makes them available
// by family name whatever the machine has installed.
//
// Start-up registers them in two batches: first what a first frame in one
// text family needs (that family's files and the regular icons), then, once
// that frame is on screen, the rest. Every font lookup of a family must wait
// until its files are in: a family looked up before its font is registered
// would fall back for good.
namespace ThemeFonts {

// Registers every bundled font once per process (further calls do nothing)
// and returns the families now available from the bundle. Call it after the
// application object exists. Waits for batches already under way.
QStringList registerBundled();

// Begins registering, on a worker thread, the files a first frame in the text
// family `family` needs (firstFramePaths): the font database's first load
// takes milliseconds that other start-up work (nothing that touches fonts)
// can use. `whenDone`, if given, is called on the worker once they are in
// (only by the call that begins it).
void startRegistering(const QString &family, std::function<void()> whenDone = {});

// Begins registering, on a worker thread, what startRegistering() left out.
// For after the first frame; does nothing when it is under way or done.
void startRegisteringTheRest();

// Makes sure the bundled files of `family` and the regular icons are in:
// waits for the first batch when it holds them, registers everything
// otherwise.
void registerFor(const QString &family);

// Waits for the batches under way and begins none: before the application
// object goes, which the font database needs.
void finishRegistering();

// The resource paths of the bundled fonts.
QStringList bundledFontPaths();

// Of `paths`, the ones a first frame in `family` needs: the files named after
// that family but its ExtraBold and Black, and the regular icon font. Every path when no file is named
// after `family` (a family from the machine: what the fonts lookup falls back
// to must not change with the batches).
QStringList firstFramePaths(const QStringList &paths, const QString &family);

} // namespace ThemeFonts
