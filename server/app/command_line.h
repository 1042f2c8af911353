#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// "--name value" options and "--flag" switches of one command.
namespace server {

struct ParsedOptions
{
    QMap<QString, QString> values;
    QSet<QString> flags;
    QString error;   // "" when the arguments were understood

    std::optional<QString> value(const QString &name) const;
};

// `valued` options take the next argument; `switches` stand alone; anything
// else is an error.
ParsedOptions parseOptions(const QStringList &arguments, const QStringList &valued, const QStringList &switches);

} // namespace server
