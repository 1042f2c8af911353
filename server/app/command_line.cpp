/*
 * Sorts a command's arguments into values and flags in one pass, stopping at the first problem.
 * Callers check `error` before use, since entries read earlier stay in the result.
 */
#include "server/app/command_line.h"

namespace server {

std::optional<QString> ParsedOptions::value(const QString &name) const
{
    const auto found = values.constFind(name);
    if (found == values.constEnd())
        return std::nullopt;
    return *found;
}

ParsedOptions parseOptions(const QStringList &arguments, const QStringList &valued, const QStringList &switches)
{
    ParsedOptions parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (switches.contains(argument)) {
            parsed.flags.insert(argument);
        } else if (valued.contains(argument)) {
            // The next argument is taken as the value whatever it looks like, so only the end of
            // the list counts as missing.
            if (i + 1 >= arguments.size()) {
                parsed.error = argument + u" needs a value"_qs;
                return parsed;
            }
            if (parsed.values.contains(argument)) {
                parsed.error = argument + u" given twice"_qs;
                return parsed;
            }
            // The increment steps over the value, which would otherwise be read as an option.
            parsed.values.insert(argument, arguments[++i]);
        } else {
            parsed.error = u"unknown argument "_qs + argument;
            return parsed;
        }
    }
    return parsed;
}

} // namespace server
