#include "app/theme/theme_fonts.h"

#include <QFontDatabase>
#include <QTest>
#include <QThread>
#include <atomic>

// Start-up begins the registration on a worker and builds the window when it
// hears the end. The registration is once per process, so this process tests
// that order only.
class ThemeFontsTest : public QObject
{
    Q_OBJECT

private slots:
    void registrationTellsItsEndOnce();
};

void ThemeFontsTest::registrationTellsItsEndOnce()
{
    const QThread *gui = QThread::currentThread();
    std::atomic<int> calls{0};
    std::atomic<bool> fromWorker{false};
    std::atomic<bool> fontsWereIn{false};
    ThemeFonts::startRegistering([&] {
        ++calls;
        fromWorker = QThread::currentThread() != gui;
        fontsWereIn = QFontDatabase::families().contains(QStringLiteral("Inter"));
    });
    // Already under way: this one neither starts another nor is told.
    ThemeFonts::startRegistering([&] { calls += 100; });

    const QStringList families = ThemeFonts::registerBundled();
    // registerBundled() returns only after the one told has been told.
    QCOMPARE(calls.load(), 1);
    QVERIFY(fromWorker);
    QVERIFY(fontsWereIn);
    QVERIFY2(families.contains(QStringLiteral("Inter")), qPrintable(families.join(u", ")));
    QVERIFY(families.contains(QStringLiteral("FluentSystemIcons-Regular")));
    QCOMPARE(ThemeFonts::registerBundled(), families);
}

QTEST_MAIN(ThemeFontsTest)
#include "theme_fonts_test.moc"
