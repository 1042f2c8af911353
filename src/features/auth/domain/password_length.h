#pragma once

#include <QString>

// The one way the client counts a password, as the server does: characters
// (Unicode code points, so an emoji is one, not two UTF-16 units) after
// trimming the blanks around it. Every password check of the client uses it.
inline constexpr int kMinimumPasswordLength = 8;

int passwordLength(const QString &password);

// Whether the password has at least kMinimumPasswordLength characters.
bool isLongEnoughPassword(const QString &password);
