#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

// The platforms a build can be published for; this application ships for
// Windows only.
enum class UpdatePlatform { windows };

// This build.
inline const QString kAppVersion = QStringLiteral("1.1.1");
inline constexpr qint64 kAppBuildNumber = 12;
// The catalogue's identifiers of this application begin with this.
inline const QString kAppProductPrefix = QStringLiteral("orbalend-");

// The catalogue identifier of this application's builds for `platform`.
QString updateProductId(UpdatePlatform platform);

// A newer build the maker's catalogue offers.
struct AppUpdate
{
    QString version;
    qint64 buildNumber = 0;
    QUrl downloadUrl;

    // "Versão 1.2.0 (build 14)".
    QString label() const;

    // The newest entry of `productId` among `entries`, when its build is
    // newer than `currentBuild` and its download address is a usable https
    // address. Only the newest entry counts: an older one with a good address
    // is never offered in its place.
    static std::optional<AppUpdate> from(const std::vector<Json> &entries,
                                         const QString &productId = updateProductId(UpdatePlatform::windows),
                                         qint64 currentBuild = kAppBuildNumber);
};
