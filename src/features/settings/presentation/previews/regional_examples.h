#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>

// One example of a regional format: what it is and how it looks.
struct FormatExample
{
    QString label;
    QString value;

    friend bool operator==(const FormatExample &, const FormatExample &) = default;
};

// The date, money, telephone and time-zone examples of a settings draft, in
// this order.
QList<FormatExample> regionalFormatExamples(const Json &draft);
