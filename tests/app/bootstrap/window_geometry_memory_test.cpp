/*
 * Checks how a window's placement is written as text, read back, fitted to the available screens
 * and restored. The first tests exercise the free functions for text and fitting on their own. The
 * last one joins them through `WindowGeometryMemory`, using one in-memory store for successive
 * windows, much as the preferences would carry over between runs. An unusable text or position is
 * expected to give no placement instead of a corrected guess.
 */
#include "app/bootstrap/window_geometry_memory.h"
#include "core/storage/memory_key_value_store.h"

#include <QTest>
#include <QWidget>

// Lets the optional type be stored in a `QVariant`, which the table columns and `QFETCH` need.
Q_DECLARE_METATYPE(std::optional<WindowPlacement>)

class WindowGeometryMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void storedTextRoundTrips();
    void oddTextsAreNoPlacement_data();
    void oddTextsAreNoPlacement();
    void fitting_data();
    void fitting();
    void windowIsStoredAndRestored();
};

void WindowGeometryMemoryTest::storedTextRoundTrips()
{
    // The negative x and the `true` flag are values that a careless reader of the text could drop
    // or replace by defaults.
    const WindowPlacement placement{QRect(-40, 25, 1280, 820), true};
    QCOMPARE(windowPlacementFrom(windowPlacementText(placement)), std::optional<WindowPlacement>(placement));
}

void WindowGeometryMemoryTest::oddTextsAreNoPlacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no JSON") << QStringLiteral("1280x820");
    QTest::newRow("a list") << QStringLiteral("[1, 2, 3, 4]");
    QTest::newRow("missing height") << QStringLiteral(R"({"x": 0, "y": 0, "width": 800})");
    QTest::newRow("no area") << QStringLiteral(R"({"x": 0, "y": 0, "width": 0, "height": 600})");
    QTest::newRow("text numbers") << QStringLiteral(R"({"x": "0", "y": 0, "width": 800, "height": 600})");
    QTest::newRow("absurd size") << QStringLiteral(R"({"x": 0, "y": 0, "width": 99999999, "height": 600})");
}

void WindowGeometryMemoryTest::oddTextsAreNoPlacement()
{
    QFETCH(QString, text);
    QVERIFY(!windowPlacementFrom(text));
}

void WindowGeometryMemoryTest::fitting_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<std::optional<WindowPlacement>>("fitted");
    QTest::newRow("on the screen") << QRect(100, 100, 1200, 800)
                                   << std::optional<WindowPlacement>({QRect(100, 100, 1200, 800), false});
    // x = 2000 falls on the second screen, which spans 1920 to 3199, so the position is kept.
    QTest::newRow("on the second screen") << QRect(2000, 50, 800, 600)
                                          << std::optional<WindowPlacement>({QRect(2000, 50, 800, 600), false});
    QTest::newRow("larger than its screen is shrunk")
        << QRect(0, 0, 2500, 1600) << std::optional<WindowPlacement>({QRect(0, 0, 1920, 1040), false});
    // x = 5000 lies beyond the right edge of both screens, where 1920 + 1280 = 3200.
    QTest::newRow("on a screen that went away") << QRect(5000, 100, 800, 600) << std::optional<WindowPlacement>();
    // The lower 200 pixels still reach the first screen (-400 + 600 = 200), but the title bar
    // could not be grabbed, so overlap alone is not enough.
    QTest::newRow("title above every screen") << QRect(100, -400, 800, 600) << std::optional<WindowPlacement>();
}

void WindowGeometryMemoryTest::fitting()
{
    QFETCH(QRect, saved);
    QFETCH(std::optional<WindowPlacement>, fitted);
    const QList<QRect> screens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1000)};
    QCOMPARE(fitWindowPlacement(WindowPlacement{saved, false}, screens), fitted);
}

void WindowGeometryMemoryTest::windowIsStoredAndRestored()
{
    MemoryKeyValueStore preferences;
    {
        QWidget window;
        WindowGeometryMemory memory(preferences, window);
        QVERIFY(!memory.restore()); // nothing stored yet
        window.setGeometry(60, 70, 600, 440);
        window.show();
        window.resize(610, 450);
        // Waits while the window is still open, so storing must not depend on its being closed.
        QTRY_VERIFY(preferences.get(WindowGeometryMemory::storeKey).has_value());
        window.close();
    }
    const std::optional<WindowPlacement> stored =
        windowPlacementFrom(preferences.get(WindowGeometryMemory::storeKey).value_or(QString()));
    QVERIFY(stored);
    // The size must be that of the later `resize`, not the 600 by 440 set before showing. The
    // position is not compared.
    QCOMPARE(stored->geometry.size(), QSize(610, 450));

    QWidget next;
    WindowGeometryMemory memory(preferences, next);
    QVERIFY(memory.restore());
    QCOMPARE(next.geometry().size(), QSize(610, 450));

    preferences.put(WindowGeometryMemory::storeKey, QStringLiteral("damaged"));
    QWidget third;
    QVERIFY(!WindowGeometryMemory(preferences, third).restore());
}

QTEST_MAIN(WindowGeometryMemoryTest)
#include "window_geometry_memory_test.moc"
