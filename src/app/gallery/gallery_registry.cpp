/*
 * Appends entries in call order; a repeated name is kept as well.
 */
#include "app/gallery/gallery_registry.h"

void GalleryRegistry::add(const QString &name, QSize size, std::function<QWidget *()> make,
                          std::chrono::milliseconds settle)
{
    m_entries.append(GalleryEntry{name, size, std::move(make), settle});
}
