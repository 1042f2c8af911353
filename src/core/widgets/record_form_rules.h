#pragma once

#include "core/domain/json.h"
#include "core/widgets/form_field_spec.h"
#include "core/widgets/painted_glyph.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The rules of the record form, apart from its widgets: layout groups,
// validation of one field, the typed result and the checks across fields.
namespace record_form_rules {

bool isUpperCaseKey(const QString &key);
bool isEmailKey(const QString &key);
bool isPhoneKey(const QString &key);
bool isDocumentKey(const QString &key);
bool isNameKey(const QString &key);
bool isCompactKey(const QString &key);

// Whether the field's text is forced into capitals.
bool forcesUpperCase(const Field &field);
bool isLookUp(const Field &field);

// Wide mode: more than four fields in a window at least 720 wide.
bool isWide(int fieldCount, int windowWidth);
// The width of the form's content.
int contentWidth(bool wide);

// The fields (by index) that share a row; outside wide mode each field is
// alone. In wide mode consecutive compact fields (not plain text, or with
// options, or with a compact key) share a group.
QList<QList<int>> groups(const QList<Field> &fields, bool wide);

// The icon in front of the input.
Glyph iconFor(const Field &field);

// The text the field's input starts with.
QString initialText(const Field &field);

// The message of the first rule the field breaks, or none. `text` is the
// input's text (a drop-down's selected value), `resourceId` the id picked
// for a look-up field.
std::optional<QString> validate(const Field &field, const QString &text, const QString &resourceId);

// The result map in field order: amounts in cents, whole numbers, booleans,
// dates as yyyy-MM-dd, everything else text; an optional field left empty is
// absent. Throws when a value cannot be converted.
Json buildResult(const QList<Field> &fields, const QMap<QString, QString> &texts,
                 const QMap<QString, QString> &resourceIds);

// The first failed check across fields (a rejection without a reason, a
// minimum above its maximum), or none.
std::optional<QString> checkResult(const Json &result);

// A date typed as an ISO date or date-time, as the calendar date written in
// it (no time-zone conversion); none when it is no date.
std::optional<QDate> isoDate(const QString &text);

} // namespace record_form_rules
