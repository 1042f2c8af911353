#pragma once

#include "doc/document.h"

#include <QRectF>
#include <QStringList>
#include <memory>
#include <vector>

// The laid-out document: every page with what it holds, where, and the
// texts shown, known before anything is painted (so "Página n de N" is
// right on every page, and tests read pages instead of parsing a PDF).
namespace doc {

struct Fragment;

enum class Region { background, header, body, footer };

struct PlacedItem
{
    Region region = Region::body;
    QRectF box;             // in points from the page's top left corner
    QStringList texts;      // the texts it shows, in reading order
    std::shared_ptr<const Fragment> fragment;
};

struct Page
{
    int number = 1;
    int count = 1;
    int flowIndex = 0;
    PageSetup setup;
    std::vector<PlacedItem> items;

    // Texts of one region (or of the page), in reading order.
    QStringList texts(Region region) const;
    QStringList texts() const;
};

struct PageList
{
    DocumentInfo info;
    std::vector<Page> pages;
    // Pieces taller than a whole page: laid out over the page end (clipped).
    int overflowing = 0;
};

// Measures and paginates `document`. Needs a QGuiApplication.
PageList layOut(const Document &document);

} // namespace doc
