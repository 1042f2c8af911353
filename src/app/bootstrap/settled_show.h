#pragma once

class QWidget;

// Shows a window whose first frame waits for the layouts its show asked for.
// A page built during the show (the root's connection was in already) settles
// its layout in posted events, while the window's expose would paint at once,
// before them: updates stay off until the events posted by the show are done.
void showSettled(QWidget &window);
