#include "server/app/commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <string_view>

int main(int argc, char *argv[])
{
    // The application object also finds Qt's SQL driver plugins.
    const bool serving = argc > 1 && std::string_view(argv[1]) == "serve";
    if (!serving) {
        QCoreApplication application(argc, argv);
        return server::runCommandLine(QCoreApplication::arguments().mid(1));
    }
    // Documents are laid out with Qt's fonts, which need a GUI application
    // object; the server has no screen, so it runs on Qt's "offscreen"
    // platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return server::runCommandLine(QCoreApplication::arguments().mid(1));
}
