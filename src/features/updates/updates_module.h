#pragma once

#include "features/updates/application/update_checker.h"

#include <QString>

// The checker of this build: the Windows builds in the maker's catalogue at
// the host the build was configured with, against build 12.
UpdateChecker appUpdateChecker();

// The maker's web site name for the update dialog, as the build was
// configured ("o site do fabricante" when it was left empty).
QString makerWebsiteName();
