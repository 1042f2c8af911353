#include "app/theme/theme_fonts.h"

#include <QFontDatabase>
#include <QTest>
#include <QThread>
#include <atomic>

// Start-up registers the fonts of its text family on a worker, builds the
// window when it hears the end, and registers the rest after the first
// frame. The registration is once per process, so this process tests that
// order only; which files go first is a function of its own.
class ThemeFontsTest : public QObject
{
    Q_OBJECT

private slots:
    void firstFramePaths_data();
    void firstFramePaths();
    void registrationComesInTwoBatches();
};

namespace {

const QStringList bundle{
    QStringLiteral(":/orbalend/fonts/FluentSystemIcons-Filled.ttf"),
    QStringLiteral(":/orbalend/fonts/FluentSystemIcons-Regular.ttf"),
    QStringLiteral(":/orbalend/fonts/Inter-Black.otf"),
    QStringLiteral(":/orbalend/fonts/Inter-Bold.otf"),
    QStringLiteral(":/orbalend/fonts/Inter-ExtraBold.otf"),
    QStringLiteral(":/orbalend/fonts/Inter-Regular.otf"),
    QStringLiteral(":/orbalend/fonts/Manrope-Bold.ttf"),
    QStringLiteral(":/orbalend/fonts/Manrope-ExtraBold.ttf"),
    QStringLiteral(":/orbalend/fonts/Manrope-Regular.ttf"),
};

} // namespace

void ThemeFontsTest::firstFramePaths_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("first");
    const QString icons = bundle.at(1);
    // The heaviest weights wait for the rest.
    QTest::newRow("Inter") << QStringLiteral("Inter") << QStringList{icons, bundle.at(3), bundle.at(5)};
    QTest::newRow("Manrope") << QStringLiteral("Manrope") << QStringList{icons, bundle.at(6), bundle.at(8)};
    // Families from the machine, or none: what a lookup falls back to is
    // chosen among every bundled font, as before there were batches.
    QTest::newRow("a family of the machine") << QStringLiteral("DejaVu Sans") << bundle;
    QTest::newRow("only the start of a name") << QStringLiteral("Int") << bundle;
    QTest::newRow("an icon font's family") << QStringLiteral("FluentSystemIcons-Filled") << bundle;
    QTest::newRow("none") << QString() << bundle;
}

void ThemeFontsTest::firstFramePaths()
{
    QFETCH(QString, family);
    QFETCH(QStringList, first);
    QCOMPARE(ThemeFonts::firstFramePaths(bundle, family), first);
}

void ThemeFontsTest::registrationComesInTwoBatches()
{
    const QString filled = QStringLiteral("FluentSystemIcons-Filled");
    const QThread *gui = QThread::currentThread();
    std::atomic<int> calls{0};
    std::atomic<bool> fromWorker{false};
    std::atomic<bool> firstWereIn{false};
    std::atomic<bool> restWasOut{false};
    ThemeFonts::startRegistering(QStringLiteral("Inter"), [&] {
        ++calls;
        fromWorker = QThread::currentThread() != gui;
        const QStringList families = QFontDatabase::families();
        firstWereIn = families.contains(QStringLiteral("Inter"))
            && families.contains(QStringLiteral("FluentSystemIcons-Regular"));
        restWasOut = !families.contains(filled);
    });
    // Already under way: this one neither starts another nor is told.
    ThemeFonts::startRegistering(QStringLiteral("Inter"), [&] { calls += 100; });

    // What the theme waits for: the first batch, which holds Inter.
    ThemeFonts::registerFor(QStringLiteral("Inter"));
    QCOMPARE(calls.load(), 1);
    QVERIFY(fromWorker);
    QVERIFY(firstWereIn);
    QVERIFY(restWasOut);
    QVERIFY(!QFontDatabase::families().contains(filled));

    ThemeFonts::startRegisteringTheRest();
    const QStringList families = ThemeFonts::registerBundled();
    for (const QString &family : {QStringLiteral("Inter"), QStringLiteral("Manrope"),
                                  QStringLiteral("FluentSystemIcons-Regular"), filled})
        QVERIFY2(families.contains(family), qPrintable(families.join(u", ")));
    QVERIFY(QFontDatabase::families().contains(filled));
    QCOMPARE(ThemeFonts::registerBundled(), families);
    ThemeFonts::finishRegistering();
    QCOMPARE(calls.load(), 1);
}

QTEST_MAIN(ThemeFontsTest)
#include "theme_fonts_test.moc"
