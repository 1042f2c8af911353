#pragma once

#include "features/settings/domain/settings_section.h"
#include "features/settings/presentation/settings_panel.h"

// The panel of one schema section: its title, description and one editor per
// field, each writing into the controller's draft.
SettingsPanel *createSectionPanel(const SettingsSection &section, SettingsScreenContext &context,
                                  QWidget *parent = nullptr);

// The miniature application window of the appearance category, painted from
// the draft; none where the category shows no preview.
SettingsPanel *createInterfacePreview(SettingsScreenContext &context, QWidget *parent = nullptr);
