#include "features/updates/application/update_checker.h"

QCoro::Task<std::optional<AppUpdate>> UpdateChecker::check() const
{
    // Copied into the frame: the checker may be replaced while the read runs.
    const CatalogueRead read = m_read;
    const UpdatePlatform platform = m_platform;
    const qint64 currentBuild = m_currentBuild;
    std::vector<Json> entries;
    try {
        entries = co_await read();
    } catch (...) {
        co_return std::nullopt;   // an unreachable catalogue offers nothing
    }
    co_return AppUpdate::from(entries, updateProductId(platform), currentBuild);
}
