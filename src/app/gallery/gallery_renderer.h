#pragma once

#include "app/gallery/gallery_registry.h"
#include "app/theme/app_theme.h"

#include <QDir>
#include <QStringList>

// Renders gallery entries offscreen to PNG files.
struct GalleryResult
{
    QStringList written;    // file paths
    QStringList failures;   // one sentence per entry that could not be drawn or saved
};

class GalleryRenderer
{
public:
    explicit GalleryRenderer(QDir folder);

    // Applies `theme`, then draws every entry on a page of the theme's
    // background and saves it as "<name>-<themeName>.png".
    GalleryResult render(const GalleryRegistry &registry, const AppTheme &theme, const QString &themeName);

private:
    QDir m_folder;
};
