#pragma once

#include <functional>

class QWidget;

// Calls `then` once, from the event loop, right after the first paint of
// anything in `window` (the window itself is often covered by its pages and
// never painted). Work that the first frame does not need waits here. Nothing
// is called if the window goes first.
void afterFirstFrame(QWidget &window, std::function<void()> then);
