/*
 * Funnels the change signals of the palette, the visuals, the theme mode and the locale code into
 * one queued brandChanged(), with a flag that holds back duplicates.
 */
#include "app/brand/brand_notifiers.h"

#include "features/settings/domain/default_settings.h"

BrandNotifiers::BrandNotifiers()
    : brandPalette(BrandPalette{}), brandVisuals(BrandVisuals{}), institutionBranding(defaultSettings())
{
    for (Notifier *source : {static_cast<Notifier *>(&brandPalette),
                             static_cast<Notifier *>(&brandVisuals),
                             static_cast<Notifier *>(&themeMode),
                             static_cast<Notifier *>(&localeCode)})
        connect(source, &Notifier::changed, this, &BrandNotifiers::scheduleBrandChanged);
}

void BrandNotifiers::scheduleBrandChanged()
{
    if (m_brandChangeQueued)
        return;
    m_brandChangeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal goes out, so that a value set by a listener of
            // brandChanged() queues another signal.
            m_brandChangeQueued = false;
            emit brandChanged();
        },
        Qt::QueuedConnection);
}

BrandNotifiers &brandNotifiers()
{
    static BrandNotifiers notifiers;
    return notifiers;
}
