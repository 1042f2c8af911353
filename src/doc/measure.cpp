#include "doc/measure.h"

#include "core/domain/errors.h"
#include "doc/pdf_fonts.h"

#include <QFontInfo>
#include <QGuiApplication>

namespace doc {

namespace {

// Metrics only: nothing is ever painted on it.
class ResolutionDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 100000;
        case PdmWidthMM:
        case PdmHeightMM: return int(100000 * 25.4 / writerResolution);
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return writerResolution;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }
};

} // namespace

namespace {

// Fonts need the GUI side of Qt; without it Qt would abort deep inside.
QString checkedFontFamily()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw StateError(QStringLiteral("Os documentos PDF precisam de uma QGuiApplication (no servidor, na plataforma offscreen)."));
    return pdfFontFamily();
}

// The resolution Qt resolves fonts at when no device is named: a font of
// 720 points is ten times that many pixels high.
qreal defaultDotsPerInch()
{
    QFont probe;
    probe.setPointSizeF(720);
    return QFontInfo(probe).pixelSize() / 10.0;
}

} // namespace

Measure::Measure() : m_device(std::make_unique<ResolutionDevice>()), m_family(checkedFontFamily()) {}

Measure::~Measure() = default;

QPaintDevice *Measure::device() const
{
    return m_device.get();
}

QFont Measure::font(const TextStyle &style) const
{
    QFont font(m_family);
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    if (style.letterSpacing != 0) {
        // Qt takes absolute spacing in pixels at its default resolution and
        // scales it to the device's own, so the points go in at that resolution.
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing * defaultDotsPerInch() / 72.0);
    }
    return QFont(font, m_device.get());
}

} // namespace doc
