#pragma once

#include "app/config/app_config.h"

// The configuration this build was made with (the API_BASE_URL, SUPABASE_URL,
// SUPABASE_PUBLISHABLE_KEY, PASSWORD_RECOVERY_URL and EXTRA_CA_CERTIFICATE
// cache values of the build).
AppConfig builtInAppConfig();
