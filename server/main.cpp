#include "server/app/commands.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    // The documents are laid out with Qt's fonts, which need a GUI
    // application object; the server has no screen, so it runs on Qt's
    // "offscreen" platform unless told otherwise. The application object
    // also finds Qt's SQL driver plugins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return server::runCommandLine(QCoreApplication::arguments().mid(1));
}
