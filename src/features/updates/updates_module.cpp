/*
 * Binds the update checker and the maker's name to the values configured for this build.
 */
#include "features/updates/updates_module.h"

#include "features/updates/infrastructure/tovira_catalogue.h"
#include "features/updates/update_build_values.h"

UpdateChecker appUpdateChecker()
{
    CatalogueSource source;
    source.host = QUrl(QString::fromUtf8(build_values::updateCatalogueUrl));
    // The lambda captures `source` by value because the checker runs it after this function's
    // local is gone.
    return UpdateChecker([source]() { return toviraCatalogue(source); }, UpdatePlatform::windows, kAppBuildNumber);
}

QString makerWebsiteName()
{
    const QString configured = QString::fromUtf8(build_values::makerWebsiteName).trimmed();
    return configured.isEmpty() ? QStringLiteral("o site do fabricante") : configured;
}
