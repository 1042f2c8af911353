#include "app/brand/brand_notifiers.h"

#include <QSignalSpy>
#include <QTest>

class BrandNotifiersTest : public QObject
{
    Q_OBJECT

private slots:
    // Must stay first: the notifiers are process-wide and nothing resets them.
    void startsWithTheInitialValues()
    {
        BrandNotifiers &brand = brandNotifiers();
        QCOMPARE(brand.brandPalette.value().primary.rgba(), 0xFF007AFFu);
        QCOMPARE(brand.brandPalette.value().secondary.rgba(), 0xFF1D1D1Fu);
        QCOMPARE(brand.brandVisuals.value().watermarkSize, 560.0);
        QCOMPARE(brand.brandVisuals.value().density, u"Confortável"_qs);
        QCOMPARE(brand.themeMode.value(), ThemeMode::system);
        QCOMPARE(brand.currencyCode.value(), u"MT"_qs);
        QCOMPARE(brand.localeCode.value(), u"pt_MZ"_qs);
        QVERIFY(brand.institutionBranding.value().is_object());
        QCOMPARE(&brandNotifiers(), &brand);
    }

    void notifiesOnlyRealChangesOfTexts()
    {
        ValueNotifier<QString> &localeCode = brandNotifiers().localeCode;
        localeCode.setValue(u"pt_MZ"_qs);
        QSignalSpy spy(&localeCode, &Notifier::changed);
        localeCode.setValue(u"pt_MZ"_qs);
        QCOMPARE(spy.count(), 0);
        localeCode.setValue(u"en"_qs);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(localeCode.value(), u"en"_qs);
        localeCode.setValue(u"en"_qs);
        QCOMPARE(spy.count(), 1);
        localeCode.setValue(u"pt_MZ"_qs);
        QCOMPARE(spy.count(), 2);
    }

    void notifiesOnlyRealChangesOfThemeMode()
    {
        ValueNotifier<ThemeMode> &themeMode = brandNotifiers().themeMode;
        themeMode.setValue(ThemeMode::system);
        QSignalSpy spy(&themeMode, &Notifier::changed);
        themeMode.setValue(ThemeMode::system);
        QCOMPARE(spy.count(), 0);
        themeMode.setValue(ThemeMode::dark);
        themeMode.setValue(ThemeMode::dark);
        QCOMPARE(spy.count(), 1);
        themeMode.setValue(ThemeMode::system);
        QCOMPARE(spy.count(), 2);
    }

    // Palettes, snapshots and the settings map have no equality: every value
    // published is new, even with the same contents.
    void snapshotsNotifyOnEverySet()
    {
        BrandNotifiers &brand = brandNotifiers();
        QSignalSpy palette(&brand.brandPalette, &Notifier::changed);
        QSignalSpy visuals(&brand.brandVisuals, &Notifier::changed);
        QSignalSpy branding(&brand.institutionBranding, &Notifier::changed);
        brand.brandPalette.setValue(BrandPalette{});
        brand.brandPalette.setValue(BrandPalette{});
        brand.brandVisuals.setValue(BrandVisuals{});
        const Json settings = Json::parse(R"({"theme": "Claro"})");
        brand.institutionBranding.setValue(settings);
        brand.institutionBranding.setValue(settings);
        QCOMPARE(palette.count(), 2);
        QCOMPARE(visuals.count(), 1);
        QCOMPARE(branding.count(), 2);
    }

    void valueHasChangedWhenListenersRun()
    {
        ValueNotifier<QString> &currency = brandNotifiers().currencyCode;
        QString seen;
        const auto connection = QObject::connect(&currency, &Notifier::changed, [&] { seen = currency.value(); });
        currency.setValue(u"MZN"_qs);
        QObject::disconnect(connection);
        QCOMPARE(seen, u"MZN"_qs);
        currency.setValue(u"MT"_qs);
    }

    void listenersRunInTheOrderAdded()
    {
        ValueNotifier<int> notifier(0);
        QStringList calls;
        QObject::connect(&notifier, &Notifier::changed, [&] { calls << u"first"_qs; });
        QObject::connect(&notifier, &Notifier::changed, [&] { calls << u"second"_qs; });
        notifier.setValue(1);
        QCOMPARE(calls, (QStringList{u"first"_qs, u"second"_qs}));
    }

    // The root rebuilds once per turn however many brand values changed in it.
    void brandChangeIsCoalescedPerTurn()
    {
        BrandNotifiers &brand = brandNotifiers();
        QCoreApplication::processEvents();
        QSignalSpy spy(&brand, &BrandNotifiers::brandChanged);
        brand.brandPalette.setValue(BrandPalette{});
        brand.brandVisuals.setValue(BrandVisuals{});
        brand.themeMode.setValue(brand.themeMode.value() == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark);
        brand.localeCode.setValue(brand.localeCode.value() == u"en"_qs ? u"pt_PT"_qs : u"en"_qs);
        QCOMPARE(spy.count(), 0);
        QVERIFY(spy.wait(1000));
        QCOMPARE(spy.count(), 1);
        // A further change in a later turn is announced again.
        brand.brandPalette.setValue(BrandPalette{});
        QVERIFY(spy.wait(1000));
        QCOMPARE(spy.count(), 2);
    }

    void unchangedOrUnrelatedValuesAnnounceNothing()
    {
        BrandNotifiers &brand = brandNotifiers();
        QCoreApplication::processEvents();
        QSignalSpy spy(&brand, &BrandNotifiers::brandChanged);
        brand.localeCode.setValue(brand.localeCode.value());
        brand.themeMode.setValue(brand.themeMode.value());
        brand.currencyCode.setValue(brand.currencyCode.value() + u"X"_qs);
        brand.institutionBranding.setValue(Json::object());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_GUILESS_MAIN(BrandNotifiersTest)
#include "brand_notifiers_test.moc"
