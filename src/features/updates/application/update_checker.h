#pragma once

#include "features/updates/domain/app_update.h"

#include <QCoroTask>
#include <functional>
#include <optional>
#include <vector>

// Compares this build with the maker's download catalogue. Holds no state
// between checks: every check reads the catalogue again.
class UpdateChecker
{
public:
    // The catalogue's entries; fails when the catalogue cannot be read.
    using CatalogueRead = std::function<QCoro::Task<std::vector<Json>>()>;

    UpdateChecker(CatalogueRead read, UpdatePlatform platform, qint64 currentBuild)
        : m_read(std::move(read)), m_platform(platform), m_currentBuild(currentBuild)
    {
    }

    // The update on offer, or none; any failure of the read is none too.
    QCoro::Task<std::optional<AppUpdate>> check() const;

    UpdatePlatform platform() const { return m_platform; }
    qint64 currentBuild() const { return m_currentBuild; }

private:
    CatalogueRead m_read;
    UpdatePlatform m_platform;
    qint64 m_currentBuild;
};
