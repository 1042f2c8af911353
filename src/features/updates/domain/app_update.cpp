/*
 * Picks the newest catalogue entry for one product and turns it into an offer if it beats the
 * running build and has a usable address. Filtering comes first, then the choice by build number,
 * then the address check, so a bad address on the newest entry ends the search.
 */
#include "features/updates/domain/app_update.h"

#include "core/domain/json_reading.h"

#include <algorithm>

namespace {

struct Candidate
{
    // Points into the caller's entries, so a candidate is valid only while that vector is
    // unchanged.
    const Json *entry;
    qint64 buildNumber;
};

// Only an https address with a host is ever handed to the system: a plain
// http installer could be swapped on the way.
bool usableDownload(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

} // namespace

QString updateProductId(UpdatePlatform platform)
{
    switch (platform) {
    case UpdatePlatform::windows:
        break;
    }
    return QStringLiteral("orbalend-windows");
}

QString AppUpdate::label() const
{
    return QStringLiteral("Versão ") + version + QStringLiteral(" (build ") + QString::number(buildNumber) + u')';
}

std::optional<AppUpdate> AppUpdate::from(const std::vector<Json> &entries, const QString &productId,
                                         qint64 currentBuild)
{
    std::vector<Candidate> candidates;
    for (const Json &entry : entries) {
        const QString id = readValueText(fieldOf(entry, "id"));
        if (!id.startsWith(kAppProductPrefix))
            continue;
        // Without a whole build number an entry cannot be ranked, so it is passed over.
        const std::optional<qint64> build = readWhole(fieldOf(entry, "buildNumber"));
        if (!build || id != productId)
            continue;
        candidates.push_back({&entry, *build});
    }
    if (candidates.empty())
        return std::nullopt;
    // On equal build numbers max_element returns the first, so catalogue order decides.
    const Candidate newest = *std::max_element(
        candidates.cbegin(), candidates.cend(),
        [](const Candidate &left, const Candidate &right) { return left.buildNumber < right.buildNumber; });
    // Equal is not newer: with build 12 running, 12 gives nothing and 13 goes on.
    if (newest.buildNumber <= currentBuild)
        return std::nullopt;
    const QString address = readValueText(fieldOf(*newest.entry, "downloadUrl"));
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || url.scheme().isEmpty() || !usableDownload(url))
        return std::nullopt;
    AppUpdate update;
    update.buildNumber = newest.buildNumber;
    // Without a version text, the build number stands in for it in the label.
    update.version = readPresentText(*newest.entry, "version").value_or(QString::number(newest.buildNumber));
    update.downloadUrl = url;
    return update;
}
