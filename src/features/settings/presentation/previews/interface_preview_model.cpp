/*
 * Turns a settings draft into the plain values the preview is drawn from, and works out its text
 * styles and rectangles. interfacePreviewModel is the one place here that reads the draft;
 * previewTextStyle and interfacePreviewGeometry need only the finished model.
 */
#include "features/settings/presentation/previews/interface_preview_model.h"

#include "app/brand/brand_color.h"
#include "app/brand/brand_from_settings.h"
#include "app/theme/apple_colors.h"
#include "core/domain/json_reading.h"
#include "core/widgets/widget_palette.h"

namespace {

// The fallback goes through the snapping as well, so it too ends as a named accent.
QColor snappedColor(const Json &draft, std::string_view key, QRgb fallback)
{
    return AppleColors::snapAccent(parseBrandColor(settingText(draft, key), QColor::fromRgba(fallback))).color;
}

// Absent keys take the side bar's own defaults.
QString textOr(const Json &draft, std::string_view key, const QString &whenAbsent)
{
    // An explicit null counts as absent, while a key that is present keeps its own text.
    return fieldOf(draft, key).is_null() ? whenAbsent : settingText(draft, key);
}

} // namespace

BrandVisuals InterfacePreviewModel::skinVisuals() const
{
    BrandVisuals visuals;
    visuals.sidebarStyle = sidebarStyle;
    visuals.sidebarColor = menuColor;
    visuals.sidebarGradient = gradientName;
    visuals.sidebarIntensity = intensity;
    return visuals;
}

InterfacePreviewModel interfacePreviewModel(const Json &draft, bool screenIsDark)
{
    InterfacePreviewModel model;
    model.primary = snappedColor(draft, "primaryColor", 0xFF007AFFu);
    model.accent = snappedColor(draft, "accentColor", 0xFFFF9500u);
    model.menuColor = snappedColor(draft, "sidebarColor", 0xFF007AFFu);
    const QString theme = settingText(draft, "theme");
    // Any theme other than these two names is shown light.
    model.dark = theme == u"Escuro" || (theme == u"Sistema" && screenIsDark);
    model.fontScale = readNumber(fieldOf(draft, "fontScale")).value_or(100) / 100;
    model.fontFamily = resolveFontFamily(settingText(draft, "fontFamily"));
    model.onPrimary = widget_palette::luminance(model.primary) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    const bool dark = model.dark;
    model.windowBackground = QColor(dark ? 0x0B0B0D : 0xF5F5F7);
    model.card = dark ? QColor(0x1C1C1E) : QColor(Qt::white);
    model.border = QColor(dark ? 0x38383A : 0xE5E5EA);
    model.ink = QColor(dark ? 0xF5F5F7 : 0x1D1D1F);
    model.mutedInk = QColor(dark ? 0x98989D : 0x6E6E73);
    // One grey for both modes, at about 18% opacity on dark and 8% on light.
    model.softFill = QColor(0x78, 0x78, 0x80, dark ? 46 : 20);
    const QString density = settingText(draft, "density");
    model.gap = density == u"Compacta" ? 10 : density == u"Espaçosa" ? 20 : 14;
    const QString title = settingText(draft, "tradeName").trimmed();
    model.institutionTitle = title.isEmpty() ? QStringLiteral("Instituição") : title;
    model.sidebarStyle = textOr(draft, "sidebarStyle", QStringLiteral("Sistema"));
    model.gradientName = textOr(draft, "sidebarGradient", QStringLiteral("Oceano"));
    model.intensity = readNumber(fieldOf(draft, "sidebarIntensity")).value_or(100) / 100;
    return model;
}

QFont PreviewTextStyle::font() const
{
    QFont font(family);
    // Rounds to whole pixels, 12.5 becoming 13, and keeps at least 1 because Qt rejects a pixel
    // size of zero or less.
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

PreviewTextStyle previewTextStyle(const InterfacePreviewModel &model, double size, QFont::Weight weight)
{
    // The spacing goes by the size before scaling: 13 at scale 2 is drawn at 26 pixels and keeps
    // -0.1.
    return PreviewTextStyle{size * model.fontScale, weight, size >= 20 ? -0.5 : -0.1, model.fontFamily};
}

// For 640 by 400 and a gap of 14 the margin is 18, so the content starts at 194 and is 640 - 176 -
// 36 = 428 wide and 364 high. A box smaller than its margins gives an empty content area, not a
// negative one.
InterfacePreviewGeometry interfacePreviewGeometry(const InterfacePreviewModel &model, const QSizeF &area)
{
    InterfacePreviewGeometry geometry;
    double left = 0;
    if (area.width() >= previewSidebarMinimumWidth) {
        geometry.sidebar = QRectF(0, 0, previewSidebarWidth, area.height());
        left = previewSidebarWidth;
    }
    const double margin = model.innerMargin();
    geometry.content = QRectF(left + margin, margin, qMax(0.0, area.width() - left - 2 * margin),
                              qMax(0.0, area.height() - 2 * margin));
    return geometry;
}
