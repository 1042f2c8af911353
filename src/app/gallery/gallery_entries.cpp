/*
 * Collects the areas' entries into new registries, returned by value; the order of the calls is
 * the order in which the renderer visits the entries.
 */
#include "app/gallery/gallery_areas.h"
#include "app/gallery/gallery_registry.h"

// The areas of the gallery, one line each.
GalleryRegistry galleryEntries()
{
    GalleryRegistry registry;
    addThemeGalleryEntries(registry);
    addSharedWidgetGalleryEntries(registry);
    addMotionGalleryEntries(registry);
    addComponentStyleGalleryEntries(registry);
    return registry;
}

GalleryRegistry scaledTextGalleryEntries()
{
    GalleryRegistry registry;
    addScaledTextGalleryEntries(registry);
    return registry;
}
