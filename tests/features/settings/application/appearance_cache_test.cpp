/*
 * Checks the small copy of the look that is kept on the device so that it can be applied before
 * the settings are loaded. cacheAppearance writes the appearance part of a settings map as one
 * JSON record, and applyCachedAppearance reads that record, lays it over the defaults and
 * publishes the result through the brand notifiers. Those notifiers are shared by the whole
 * process, so init() publishes the defaults again before each case. The tests look at the raw
 * preferences on one side and at the notifiers on the other.
 */
#include "app/brand/brand_notifiers.h"
#include "core/localization/status_labels.h"
#include "core/storage/memory_key_value_store.h"
#include "features/settings/application/appearance_cache.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/default_settings.h"
#include "features/settings/infrastructure/preferences_settings_store.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The tests put and read the record directly in the key-value store, so this text must equal the
// key that the cache code uses.
const QString cacheKey = QStringLiteral("appearance.cache.v1");

} // namespace

class AppearanceCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every case starts from the built-in look.
        applyInstitutionSettings(defaultSettings());
    }

    void keysComeFromTheSchema()
    {
        const QStringList &keys = appearanceKeys();
        // 27 keys at positions 0 to 26, then the nine listed below from position 27: 36 in all. A
        // new appearance key in the schema changes these numbers.
        QCOMPARE(keys.size(), 36);
        QCOMPARE(keys.first(), QStringLiteral("theme"));
        QCOMPARE(keys.at(26), QStringLiteral("sidebarIconColors"));
        QCOMPARE(keys.mid(27), (QStringList{QStringLiteral("tradeName"), QStringLiteral("legalName"),
                                            QStringLiteral("institutionBio"), QStringLiteral("watermarkPages"),
                                            QStringLiteral("watermarkOpacity"), QStringLiteral("watermarkSize"),
                                            QStringLiteral("currency"), QStringLiteral("language"),
                                            QStringLiteral("assets")}));
    }

    void unusableCacheChangesNothing_data()
    {
        QTest::addColumn<std::optional<QString>>("record");
        QTest::newRow("nothing cached") << std::optional<QString>();
        // Valid JSON with a usable theme inside, but the top level is a list, so the whole record
        // is ignored.
        QTest::newRow("a list") << std::optional<QString>(QStringLiteral("[{\"theme\":\"Escuro\"}]"));
        QTest::newRow("not JSON") << std::optional<QString>(QStringLiteral("theme=Escuro"));
    }
    void unusableCacheChangesNothing()
    {
        QFETCH(std::optional<QString>, record);
        MemoryKeyValueStore preferences;
        // The first row leaves the store empty, which is a different case from a record that
        // cannot be read.
        if (record)
            preferences.put(cacheKey, *record);
        PreferencesSettingsStore store(preferences);
        BrandNotifiers &brand = brandNotifiers();
        // The spies are created after init() has published the defaults, so they count only what
        // applyCachedAppearance sends.
        QSignalSpy palette(&brand.brandPalette, &Notifier::changed);
        QSignalSpy branding(&brand.institutionBranding, &Notifier::changed);
        applyCachedAppearance(store);
        QCOMPARE(palette.size(), 0);
        QCOMPARE(branding.size(), 0);
    }

    void cachedAppearanceIsPublishedOverTheDefaults()
    {
        MemoryKeyValueStore preferences;
        // The record holds four appearance keys and one foreign key; the foreign one must be
        // dropped on reading, not only on writing.
        preferences.put(cacheKey, QStringLiteral(R"({"theme":"Escuro","primaryColor":"#0B6E4F","tradeName":"Caixa Norte",)"
                                                 R"("language":"English","secretKey":"not an appearance key"})"));
        PreferencesSettingsStore store(preferences);
        applyCachedAppearance(store);

        BrandNotifiers &brand = brandNotifiers();
        QCOMPARE(brand.themeMode.value(), ThemeMode::dark);
        // "#0B6E4F" read as pairs of hex digits: 0x0B, 0x6E and 0x4F.
        QCOMPARE(brand.brandPalette.value().primary, QColor(0x0B, 0x6E, 0x4F));
        QCOMPARE(brand.brandVisuals.value().tradeName, std::optional<QString>(QStringLiteral("Caixa Norte")));
        QCOMPARE(brand.localeCode.value(), QStringLiteral("en"));
        // The status labels keep a language code of their own, which has to follow the same
        // setting.
        QCOMPARE(statusLanguageCode().value(), QStringLiteral("en"));
        const Json &applied = brand.institutionBranding.value();
        QVERIFY(!applied.contains("secretKey"));
        // The rest of the map is the defaults: every key is present.
        QCOMPARE(applied.size(), defaultSettings().size());
        QCOMPARE(applied.at("currency"), defaultSettings().at("currency"));
        QCOMPARE(applied.at("assets"), Json::object());
    }

    void onlyTheThemeCachedGivesTheDefaultsInDark()
    {
        MemoryKeyValueStore preferences;
        preferences.put(cacheKey, QStringLiteral(R"({"theme":"Escuro"})"));
        PreferencesSettingsStore store(preferences);
        applyCachedAppearance(store);
        Json expected = defaultSettings();
        expected["theme"] = "Escuro";
        // Comparing the text of the whole map shows that the theme is the only difference from the
        // defaults.
        QCOMPARE(brandNotifiers().institutionBranding.value().dump(), expected.dump());
        QCOMPARE(brandNotifiers().themeMode.value(), ThemeMode::dark);
    }

    void cacheKeepsOnlyTheAppearanceKeysThatTheMapHolds()
    {
        MemoryKeyValueStore preferences;
        PreferencesSettingsStore store(preferences);
        Json settings = defaultSettings();
        // One of the 36 appearance keys is taken out of the map, so 35 must be cached; a missing
        // key is skipped and not written as null.
        settings.erase("assets");
        settings["theme"] = "Claro";
        cacheAppearance(store, settings);
        const Json cached = Json::parse(preferences.entries().value(cacheKey).toStdString());
        QCOMPARE(cached.size(), std::size_t(35));
        QVERIFY(!cached.contains("assets"));
        QVERIFY(!cached.contains("nuit"));
        // The record keeps the order of appearanceKeys(), which begins with the theme.
        QCOMPARE(cached.begin().key(), std::string("theme"));
        QCOMPARE(cached.at("theme"), Json("Claro"));

        // A later start-up takes the default (empty) pictures.
        applyCachedAppearance(store);
        QCOMPARE(brandNotifiers().institutionBranding.value().at("assets"), Json::object());
        // The default theme follows the system, so light can only have come from the record.
        QCOMPARE(brandNotifiers().themeMode.value(), ThemeMode::light);
    }

    void aRefusingStoreIsNoFailure()
    {
        MemoryKeyValueStore preferences;
        preferences.setWritesFail(true);
        PreferencesSettingsStore store(preferences);
        // An exception here would fail the test: losing the cache must not disturb the caller.
        cacheAppearance(store, defaultSettings());
        QVERIFY(preferences.entries().isEmpty());
        // The store reports a refused write by returning false.
        QVERIFY(!store.write(QStringLiteral("k"), QStringLiteral("v")));
    }
};

QTEST_GUILESS_MAIN(AppearanceCacheTest)
#include "appearance_cache_test.moc"
