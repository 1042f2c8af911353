#pragma once

#include "features/settings/domain/setting_field.h"

#include <QString>

class InstitutionSettingsController;

// The edits the field editors make to the controller's draft, with their side
// effects. Every edit but a date publishes the draft to the running
// application (applyInstitutionSettings), so colours, fonts and the side bar
// follow it before anything is saved.
//
// Edits that only their own editor shows (typing, a switch, a plain option)
// keep the controller's revision, so the editor being used keeps its text,
// cursor and focus. Edits that change what other editors show (a colour with
// its side effects, a palette, the forced gradient style, the icon colours, a
// date) also raise the revision and notify, which re-creates every editor;
// that step runs on the next turn of the event loop, because the editor whose
// signal started the edit must not be destroyed inside its own signal.
namespace setting_edits {

void toggle(InstitutionSettingsController &controller, const SettingField &field, bool on);
void chooseOption(InstitutionSettingsController &controller, const SettingField &field, const QString &option);
void typeText(InstitutionSettingsController &controller, const SettingField &field, const QString &text);
// "#RRGGBB", or "" for the automatic colour.
void applyColor(InstitutionSettingsController &controller, const QString &key, const QString &color);
void storeIconColors(InstitutionSettingsController &controller, const QString &text);
// A picked day as dd/MM/yyyy. Not published: a date shapes no branding.
void storeDate(InstitutionSettingsController &controller, const QString &key, const QString &text);

// Publishes the draft as it stands.
void publishDraft(const InstitutionSettingsController &controller);

} // namespace setting_edits
