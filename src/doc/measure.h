#pragma once

#include "doc/styles.h"

#include <QFont>
#include <QPaintDevice>
#include <QString>
#include <memory>

// Text is measured at the resolution the PDF writer paints at, so that what
// pagination measured is what the page shows.
namespace doc {

// Device units per inch, for measuring and for QPdfWriter.
inline constexpr int writerResolution = 1200;

inline qreal toDevice(qreal points) { return points * writerResolution / 72.0; }
inline qreal toPoints(qreal deviceUnits) { return deviceUnits * 72.0 / writerResolution; }

// The fonts of one layout run. Not shared between threads.
class Measure
{
public:
    Measure();
    ~Measure();
    Measure(const Measure &) = delete;
    Measure &operator=(const Measure &) = delete;

    // A paint device that only reports the writer's resolution; text
    // layouts are made for it.
    QPaintDevice *device() const;
    QFont font(const TextStyle &style) const;

private:
    std::unique_ptr<QPaintDevice> m_device;
    QString m_family;
};

} // namespace doc
