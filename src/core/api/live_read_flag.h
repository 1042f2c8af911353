#pragma once

// Whether the server has answered a read since this process started. Screens
// consult it before trying a cache-only first pass: before any live read there
// is nothing in memory to show. Switched on once, never off.
bool liveReadSucceeded();
void noteLiveReadSucceeded();
