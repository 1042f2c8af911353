#pragma once

#include "app/brand/brand_palette.h"
#include "app/brand/brand_visuals.h"
#include "app/brand/theme_mode.h"
#include "app/brand/value_notifier.h"
#include "core/domain/json.h"

#include <QObject>
#include <QString>

// The process-wide observable values through which the institution's look
// and language reach every screen. Written by the application of the
// institution settings (and the theme menu, for the theme mode); read by the
// theme, the side bar, the brand views and the user messages.
//
// The values change at once and each notifier's `changed()` fires inside the
// setter. The root view, which rebuilds the theme, listens to `brandChanged()`
// instead: one signal per event-loop turn however many of the four values
// that shape the theme changed in it.
class BrandNotifiers : public QObject
{
    Q_OBJECT

public:
    BrandNotifiers();

    ValueNotifier<BrandPalette, ChangeTest::EverySet> brandPalette;
    ValueNotifier<BrandVisuals, ChangeTest::EverySet> brandVisuals;
    ValueNotifier<ThemeMode> themeMode{ThemeMode::system};
    // Kept for the settings; nothing in the application reads it.
    ValueNotifier<QString> currencyCode{QStringLiteral("MT")};
    // "pt_MZ", "pt_PT" or "en".
    ValueNotifier<QString> localeCode{QStringLiteral("pt_MZ")};
    // The applied institution settings map, the schema defaults until the
    // first publication. Each publication is a copy, so a later edit of the
    // caller's map never leaks into it unannounced.
    ValueNotifier<Json, ChangeTest::EverySet> institutionBranding;

signals:
    // Queued: after any change of the palette, the visuals, the theme mode or
    // the locale code, once for all changes made in the same event-loop turn.
    void brandChanged();

private:
    void scheduleBrandChanged();

    bool m_brandChangeQueued = false;
};

// The one set of brand notifiers of the process, created on first use. Use it
// from the user-interface thread only.
BrandNotifiers &brandNotifiers();
