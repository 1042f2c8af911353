#pragma once

#include <QString>

class ThemeBuilder;

// The application's style sheet for one brightness, generated from the tokens.
// Widgets choose among the styles with dynamic properties:
//   QPushButton  variant = "filled" | "outlined" (the default) | "text" | "icon" | "elevated"
//   QLineEdit and the other inputs  error = true  while the value is refused
//   QFrame       card = true  for a flat card with a hairline border
// (theme/widgets/theme_properties.h sets them and re-polishes the widget).
QString themeStyleSheet(const ThemeBuilder &builder);

// The two halves, kept apart because they change for different reasons.
QString controlsStyleSheet(const ThemeBuilder &builder);
QString surfacesStyleSheet(const ThemeBuilder &builder);
