#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// Value-to-label choices of a drop-down field, in display order.
using FieldOptions = QList<QPair<QString, QString>>;

// One field of the record form. Its key names the value in the result and
// also selects the key-based rules (e-mail, phone, document, name, lengths).
struct Field
{
    QString key;
    QString label;
    // Initial text. For a look-up field: the id of a preselected record. For
    // a "bool" field: "true" or "false".
    QString initialValue;
    // "text", "money", "rate", "int", "nonNegativeInt", "date" or "bool".
    QString type = QStringLiteral("text");
    // A required field's label gets " *".
    bool optional = false;
    std::optional<QString> hint;
    // For a look-up field with a preselected id: the text shown for it.
    std::optional<QString> selectedLabel;
    // Capitals while typing and in the result.
    bool uppercase = false;
    // A money field that takes only amounts above zero (a repayment of
    // nothing would only clutter the books).
    bool positive = false;
    // When present the field is a drop-down list ("bool" fields always have them).
    std::optional<FieldOptions> options;
    // A collection name ("clients", "loans", ...): the field is a read-only
    // look-up that opens the record picker.
    std::optional<QString> resource;
};
