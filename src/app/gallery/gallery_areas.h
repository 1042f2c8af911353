#pragma once

class GalleryRegistry;

// One function per area, each in its own file named <area>_gallery_entries.cpp.
void addThemeGalleryEntries(GalleryRegistry &registry);
void addSharedWidgetGalleryEntries(GalleryRegistry &registry);
void addMotionGalleryEntries(GalleryRegistry &registry);
