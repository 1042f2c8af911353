#pragma once

class GalleryRegistry;

// One function per area, each in its own file named <area>_gallery_entries.cpp.
void addThemeGalleryEntries(GalleryRegistry &registry);
void addSharedWidgetGalleryEntries(GalleryRegistry &registry);
void addMotionGalleryEntries(GalleryRegistry &registry);
void addComponentStyleGalleryEntries(GalleryRegistry &registry);
// Rendered once more under a larger font scale (see main.cpp).
void addScaledTextGalleryEntries(GalleryRegistry &registry);
