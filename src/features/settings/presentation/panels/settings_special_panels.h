#pragma once

#include "features/settings/presentation/settings_panel.h"

#include <QString>
#include <vector>

// The panels below a category's schema sections, for what plain fields
// cannot hold: structured lists, history, images, previews, notices. In the
// order they stand on screen; none for a category without any.
std::vector<SettingsPanel *> createSpecialPanels(const QString &categoryId, SettingsScreenContext &context,
                                                 QWidget *parent = nullptr);
