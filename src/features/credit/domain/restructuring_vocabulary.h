#pragma once

#include <QString>
#include <QStringList>

// The kinds of restructuring ("term", "settlement", "topup", "renewal",
// "grace", "waiver", "consolidation", "hardship") with their labels, help
// texts and the restructuring form's rules. An unknown type reads as
// "hardship", the default.

// The type's label, "Dificuldade temporária" for hardship and unknown types.
QString restructuringReason(const QString &type);

// What the type does, for the form's help line.
QString restructuringHelp(const QString &type);

// The form's field keys for the type, in the order the form shows them:
// among "capital", "extraCapital", "account", "term", "graceDays",
// "frequency", "justification".
QStringList restructuringFieldsFor(const QString &type);

// The field's label for the type, or `defaultLabel` where the type has no
// label of its own for it.
QString restructuringFieldLabel(const QString &type, const QString &field, const QString &defaultLabel);

// Required: the grace days of "grace", the extra capital of "topup", the
// justification of "waiver". Everything else may stay empty.
bool restructuringFieldRequired(const QString &type, const QString &field);
