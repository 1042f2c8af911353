#pragma once

#include <QHash>
#include <QString>

// Fills "{name}" placeholders of a style-sheet template. A placeholder without
// a value is left as it is, so a typo shows in the output instead of vanishing.
QString fillStyleTemplate(const QString &templateText, const QHash<QString, QString> &values);
