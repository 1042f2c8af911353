#pragma once

#include "app/theme/app_theme.h"

#include <QObject>
#include <QPointer>

#include "app/theme/widgets/orbalend_style.h"

// The theme the application shows now. The root view builds the light and the
// dark theme when a brand value changes and applies the one the theme mode
// chooses; painters of the theme widgets read their tokens from here and
// repaint on `changed()`. This is the one place that knows the current look,
// as the Qt palette is for plain widgets.
class ActiveTheme : public QObject
{
    Q_OBJECT

public:
    // Starts with the light theme of the current brand values.
    ActiveTheme();

    const AppTheme &current() const { return m_theme; }
    bool dark() const { return m_theme.dark; }

    // Installs `theme` on the application: palette, style sheet, font and the
    // painters of the indicators; then notifies.
    void apply(const AppTheme &theme);

    // The painter of indicators installed by the first apply(), if any.
    OrbalendStyle *style() const { return m_style; }

signals:
    void changed();

private:
    AppTheme m_theme;
    QPointer<OrbalendStyle> m_style;
};

// The process's active theme, created on first use (after the application
// object). Use it from the user-interface thread only.
ActiveTheme &activeTheme();

// Whether the system asks for dark colours: read from the platform palette,
// which Qt 6.4 keeps in step with the system's choice.
bool systemPrefersDark();
