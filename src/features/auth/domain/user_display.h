#pragma once

#include <QString>

// How the signed-in user is named in the side bar's user card.

// The role's display name: Portuguese synonyms and the server's codes map to
// the three credit roles; any other text is shown as received; no role at all
// reads as an operator.
QString displayRole(const QString &role);

// One or two upper-case letters: the first letters of the first and last
// words; "OB", the product's initials, when the name is blank.
QString initials(const QString &name);

// The trimmed name, or "Utilizador" when there is none.
QString displayUserName(const QString &name);
