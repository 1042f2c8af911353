#pragma once

#include "app/bootstrap/root.h"
#include "app/bootstrap/toolkit_translation.h"

#include <QLocale>
#include <QWidget>

// The application window: titled "Orbalend", its home is the root view. It
// follows the brand notifiers for the whole run: a change of the palette, the
// visuals, the theme mode or the locale rebuilds the theme and the locale
// once per event-loop turn. Qt's own texts follow the language.
class OrbalendApp : public QWidget
{
    Q_OBJECT

public:
    OrbalendApp(Root::Connector connector, DialogService &dialogs, UrlLauncher &launcher, WorkspaceDevice device = {},
                QWidget *parent = nullptr);

    Root *root() const { return m_root; }

    // The locale a locale code names: language before the first "_", country
    // after the last "_" (only when there is one).
    static QLocale localeFor(const QString &code);

private:
    void rebuild();

    Root *m_root;
    ToolkitTranslation m_toolkitTranslation;
};
