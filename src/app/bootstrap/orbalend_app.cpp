/*
 * Keeps the window's look and language in step with the brand notifiers, and hosts the root view
 * as its only content. A single method derives everything from the notifiers' current values, once
 * at construction and again on each brand change. A theme mode chosen inside the root is written
 * to the notifier, so it comes back along the same path as any other change.
 */
#include "app/bootstrap/orbalend_app.h"

#include "app/brand/brand_notifiers.h"
#include "app/theme/app_theme.h"
#include "app/theme/motion.h"
#include "app/theme/widgets/active_theme.h"
#include "core/localization/label_translation.h"
#include "core/widgets/cross_fade_overlay.h"

#include <QVBoxLayout>

namespace {

// Whether two themes put the same look on screen (a locale change alone
// rebuilds the theme without changing it).
bool sameLook(const AppTheme &shown, const AppTheme &next)
{
    // Compares the finished palette, style sheet and font, not the settings behind them, so
    // settings that lead to the same result start no cross-fade.
    return shown.palette == next.palette && shown.styleSheet == next.styleSheet && shown.font == next.font;
}

} // namespace

OrbalendApp::OrbalendApp(Root::Connector connector, DialogService &dialogs, UrlLauncher &launcher,
                         WorkspaceDevice device, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orbalendApp"));
    setWindowTitle(QStringLiteral("Orbalend"));
    m_root = new Root(std::move(connector), dialogs, launcher,
                      [](ThemeMode mode) { brandNotifiers().themeMode.setValue(mode); }, std::move(device), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_root);
    connect(&brandNotifiers(), &BrandNotifiers::brandChanged, this, &OrbalendApp::rebuild);
    rebuild();
}

// "pt_BR" gives language "pt" and country "BR"; "zh_Hant_TW" gives "zh" and "TW", the middle part
// being dropped; "pt" alone names no country.
QLocale OrbalendApp::localeFor(const QString &code)
{
    const QString language = code.section(u'_', 0, 0);
    if (!code.contains(u'_'))
        return QLocale(QLocale::codeToLanguage(language));
    const QString country = code.section(u'_', -1);
    return QLocale(QLocale::codeToLanguage(language), QLocale::codeToTerritory(country));
}

void OrbalendApp::rebuild()
{
    const BrandNotifiers &brand = brandNotifiers();
    labelLanguageCode().setValue(brand.localeCode.value());
    const ThemeMode mode = brand.themeMode.value();
    // The system's preference counts only in system mode; an explicit light or dark mode overrides
    // it.
    const bool dark = mode == ThemeMode::dark || (mode == ThemeMode::system && systemPrefersDark());
    const AppTheme next = buildAppTheme(dark, brand.brandPalette.value(), brand.brandVisuals.value());
    // The old look fades out over the new one.
    if (!sameLook(activeTheme().current(), next))
        CrossFadeOverlay::start(this, motion::themeCrossFade);
    // Applied after the cross-fade has started, which needs the window still in its old look.
    activeTheme().apply(next);
    QLocale::setDefault(localeFor(brand.localeCode.value()));
    m_toolkitTranslation.apply(brand.localeCode.value());
    // QLocale() is the default set just above; called before that, it would hand the window the
    // previous locale.
    setLocale(QLocale());
}
