#pragma once

#include <QStringList>

// The commands of orbalend-server. Each answers the process's exit
// status: 0 done, 1 failed (a sentence on standard error), 2 wrong usage.
//
//   orbalend-server init --data DIR [--host H] [--port P] [--database URL]
//   orbalend-server serve --data DIR [--test-faults]
//   orbalend-server outbox --data DIR
//   orbalend-server help (also --help, -h): the usage on standard output, 0
namespace server {

int runInit(const QStringList &arguments);
int runServe(const QStringList &arguments);
int runOutbox(const QStringList &arguments);
int runCommandLine(const QStringList &arguments);   // arguments without the program name

} // namespace server
