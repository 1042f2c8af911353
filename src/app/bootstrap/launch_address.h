#pragma once

#include <QStringList>
#include <QUrl>
#include <optional>

// The address the application was opened with: the first argument after the
// program's name that reads as an address with a scheme (a password set-up
// link handed over by the system). Options and plain words are ignored.
std::optional<QUrl> launchAddressFrom(const QStringList &arguments);
