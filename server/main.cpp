#include "server/app/commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <optional>

int main(int argc, char *argv[])
{
    // The documents are laid out with Qt's fonts, which need a GUI
    // application object; only a serving server lays them out. It has no
    // screen, so it runs on Qt's "offscreen" platform unless told otherwise,
    // and, where the session gives it no runtime folder, on a private one of
    // its own that goes with it (Qt would otherwise warn and fall back to a
    // shared name under /tmp). The other commands need no GUI.
    const bool serving = argc > 1 && qstrcmp(argv[1], "serve") == 0;
    std::optional<QTemporaryDir> runtimeFolder;
    std::unique_ptr<QCoreApplication> application;
    if (serving) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtimeFolder.emplace();
            if (runtimeFolder->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
        }
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    return server::runCommandLine(QCoreApplication::arguments().mid(1));
}
