#include "server/app/commands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // Qt's SQL drivers are plugins; the application object finds them.
    QCoreApplication application(argc, argv);
    return server::runCommandLine(QCoreApplication::arguments().mid(1));
}
