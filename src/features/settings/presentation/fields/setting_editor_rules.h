#pragma once

#include "core/domain/json.h"
#include "features/settings/domain/setting_field.h"
#include "features/settings/domain/setting_money_text.h"

#include <QString>
#include <optional>

// How a schema field is edited on the settings screen, and how the text typed
// into its editor becomes the value stored in the draft. Pure functions.

enum class SettingEditorKind {
    switchRow,    // a yes/no default
    dropdown,     // a list of options
    iconColors,   // the per-menu icon colours
    color,        // a key ending in "Color"
    text,         // free text, numbers and money
    date,         // a day picked in a calendar
};

// The first rule that matches: a yes/no default is a switch even with
// options; then options; then, for fields that are not dates, the icon colour
// list, a colour or a text.
SettingEditorKind settingEditorKind(const SettingField &field);

// The editor's label: the field's label, with " *" when the field is required
// and the editor is a text, colour or date field. Switches, drop-downs and
// the icon colours editor never show the mark.
QString settingEditorLabel(const SettingField &field);

// Legal text, notes and the credit lists take two to four lines; every other
// text editor one.
bool isMultiLineSettingKey(const QString &key);

// Columns of a section's fields on `width`: 3 from 850, 2 from 500, else 1.
int settingsGridColumns(int width);

// The text an editor starts with: money in the form 1.234,56, anything else
// as its text (none as empty).
QString settingEditorText(const SettingField &field, const Json &value);

// The value stored for the text typed into a text editor. Money: the amount
// (an integer when whole); a numeric field: the text with "," read as "." as
// an integer, or as a fraction when it has one; any other field: the text as
// typed. A number or amount that cannot be read is stored as the typed text,
// so that validation reports it instead of the edit being lost.
Json typedSettingValue(const SettingField &field, const QString &text);
