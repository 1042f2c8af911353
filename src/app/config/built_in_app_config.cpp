/*
 * Copies the build's constants into an AppConfig, decoding the texts as UTF-8 and keeping the
 * certificate as bytes, without validating them.
 */
#include "app/config/built_in_app_config.h"

#include "app/config/build_values.h"

AppConfig builtInAppConfig()
{
    return AppConfig{
        QString::fromUtf8(build_values::apiBaseUrl),
        QString::fromUtf8(build_values::supabaseUrl),
        QString::fromUtf8(build_values::supabasePublishableKey),
        QString::fromUtf8(build_values::passwordRecoveryUrl),
        QByteArray(build_values::extraCaCertificate),
    };
}
