#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <chrono>
#include <functional>

class QWidget;

// One widget of the gallery: a file-name-safe name, the size it is shown at,
// and the function that builds it (a new widget each call, owned by the
// caller). `settle` lets entrance animations finish before the picture.
struct GalleryEntry
{
    QString name;
    QSize size;
    std::function<QWidget *()> make;
    std::chrono::milliseconds settle{0};
};

class GalleryRegistry
{
public:
    void add(const QString &name, QSize size, std::function<QWidget *()> make,
             std::chrono::milliseconds settle = std::chrono::milliseconds(0));

    const QList<GalleryEntry> &entries() const { return m_entries; }

private:
    QList<GalleryEntry> m_entries;
};

// Every entry of every area.
GalleryRegistry galleryEntries();
// The entries shown again under the institution's larger text setting.
GalleryRegistry scaledTextGalleryEntries();
