#include "features/settings/presentation/panels/settings_special_panels.h"

std::vector<SettingsPanel *> createSpecialPanels(const QString &, SettingsScreenContext &, QWidget *)
{
    return {};
}
