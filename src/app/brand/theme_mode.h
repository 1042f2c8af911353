#pragma once

// Which brightness the application shows: the one the system prefers, or a
// fixed light or dark theme.
enum class ThemeMode { system, light, dark };
