#pragma once

// The corner radius of the theme's dialogs: the record form, the record
// picker and the date picker.
inline constexpr int themedDialogRadius = 22;
