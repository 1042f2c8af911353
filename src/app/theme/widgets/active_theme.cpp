#include "app/theme/widgets/active_theme.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/theme_fonts.h"
#include "app/theme/widgets/orbalend_style.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleFactory>
#include <QWidget>

ActiveTheme::ActiveTheme()
    : m_theme(appTheme(false, brandNotifiers().brandPalette.value()))
{
}

void ActiveTheme::apply(const AppTheme &theme)
{
    m_theme = theme;
    ThemeFonts::registerFor(theme.fontFamily);
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Once a style sheet is set, QApplication::style() answers with the
        // sheet's wrapper; the style of ours is kept here instead.
        if (!m_style) {
            m_style = new OrbalendStyle();
            QApplication::setStyle(m_style);   // the application takes ownership
        }
        m_style->setTheme(theme);
        QApplication::setPalette(theme.palette);
        QApplication::setFont(theme.font);
        application->setStyleSheet(theme.styleSheet);
    }
    emit changed();
}

ActiveTheme &activeTheme()
{
    static ActiveTheme *theme = new ActiveTheme();   // lives as long as the process
    return *theme;
}

bool systemPrefersDark()
{
    const QPalette platform = QGuiApplication::palette();
    return platform.color(QPalette::Window).lightness() < 128;
}
