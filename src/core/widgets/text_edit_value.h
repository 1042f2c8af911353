#pragma once

#include <QString>

// The text of an input with its selection (base and extent as character
// positions; a collapsed selection is the cursor). What input formatters
// read and produce.
struct TextEditValue
{
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;

    static TextEditValue withCursor(QString text, int cursor) { return {std::move(text), cursor, cursor}; }
    bool hasValidSelection() const { return selectionBase >= 0 && selectionExtent >= 0; }

    friend bool operator==(const TextEditValue &, const TextEditValue &) = default;
};
