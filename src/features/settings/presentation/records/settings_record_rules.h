#pragma once

#include "core/domain/json.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The rules of the record editor of the structured settings lists (branches,
// accounts, signers, templates, sequences, workflow stages, messages): which
// fields offer choices, which stay fixed, how a typed value is judged and how
// the edited values go back into the list. Pure functions over the draft.

// The working values of the editor: one text per record field.
using RecordValues = QMap<QString, QString>;

// The fixed choices of a field in a list, read from the draft where they live
// there (roles, branch codes); empty for a free-text field.
QStringList recordFieldChoices(const QString &listKey, const QString &field, const Json &draft);

// An existing record keeps the fields that identify it; a new one is open.
bool isRecordFieldReadOnly(const QString &listKey, const QString &field, bool adding);

// The help line under a text input, empty when none.
QString recordFieldHelp(const QString &field, bool readOnly);

// The values the editor opens with: the record's texts (the workflow limit as
// an amount text), empty where the record (or a new one) has no such field.
RecordValues initialRecordValues(const Json &list, std::optional<int> position, const QStringList &fields);

// Why the typed `text` of `field` cannot be applied, or none. `list` is the
// draft's list, `position` the edited record (none when adding).
std::optional<QString> validateRecordField(const QString &listKey, const QString &field, const QString &label,
                                           const QString &text, std::optional<int> position, const Json &list);

// Writes accepted values into `list`: appended as a record of exactly these
// fields, or put over the record at `position`, whose other fields stay.
// A typed limit is stored as a plain number (50.000,00 as 50000).
void applyRecordValues(Json &list, std::optional<int> position, const QStringList &fields, const RecordValues &values);

// The records of the draft's list `listKey` by position; an element that is
// no map counts as an empty record, so a row's index is its list position.
std::vector<Json> recordsOf(const Json &draft, const QString &listKey);

// The text a record value is shown and edited as.
QString recordValueText(const Json &record, const QString &field);
