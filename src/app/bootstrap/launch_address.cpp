/*
 * Scans the arguments in order and returns the first that parses strictly with a scheme: of "app",
 * "--quiet", "word", "demo:start" it returns the last.
 */
#include "app/bootstrap/launch_address.h"

std::optional<QUrl> launchAddressFrom(const QStringList &arguments)
{
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument.startsWith(u'-'))
            continue;
        const QUrl address(argument, QUrl::StrictMode);
        if (address.isValid() && !address.scheme().isEmpty() && argument.contains(QLatin1String(":")))
            return address;
    }
    return std::nullopt;
}
