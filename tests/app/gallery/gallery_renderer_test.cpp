/*
 * Draws gallery entries to PNG files in a temporary folder and compares what GalleryRenderer
 * reports with what is on disk. Two tests fill a small registry of their own, so the application's
 * entries cannot affect them. The third takes the registry from galleryEntries() and checks its
 * names, sizes and factories without drawing anything.
 */
#include "app/gallery/gallery_registry.h"
#include "app/gallery/gallery_renderer.h"

#include <QImageReader>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class GalleryRendererTest : public QObject
{
    Q_OBJECT

private slots:
    void writesOnePicturePerEntryAndTheme();
    void reportsAnEntryThatBuildsNothing();
    void registeredNamesAreUniqueFileNames();
};

void GalleryRendererTest::writesOnePicturePerEntryAndTheme()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    GalleryRegistry registry;
    registry.add(QStringLiteral("label"), QSize(120, 40),
                 [] { return static_cast<QWidget *>(new QLabel(QStringLiteral("Olá"))); });
    GalleryRenderer renderer{QDir(folder.path())};
    // Both themes write into the same folder, so the suffix is what keeps label-light.png and
    // label-dark.png apart.
    for (const bool dark : {false, true}) {
        const QString name = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const GalleryResult result = renderer.render(registry, appTheme(dark), name);
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(u'\n')));
        QCOMPARE(result.written, QStringList{folder.filePath(QStringLiteral("label-%1.png").arg(name))});
        QImageReader reader(result.written.first());
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage picture = reader.read();
        // The picture is 48 larger than the entry in both directions: 120 x 40 becomes 168 x 88.
        QCOMPARE(picture.size() / picture.devicePixelRatio(), QSize(120 + 48, 40 + 48));
    }
}

void GalleryRendererTest::reportsAnEntryThatBuildsNothing()
{
    QTemporaryDir folder;
    GalleryRegistry registry;
    // The failing entry is registered first, so the label after it shows that rendering goes on
    // past a failure.
    registry.add(QStringLiteral("nothing"), QSize(10, 10), [] { return static_cast<QWidget *>(nullptr); });
    registry.add(QStringLiteral("label"), QSize(50, 20),
                 [] { return static_cast<QWidget *>(new QLabel(QStringLiteral("x"))); });
    const GalleryResult result = GalleryRenderer{QDir(folder.path())}.render(registry, appTheme(false),
                                                                            QStringLiteral("light"));
    QCOMPARE(result.failures.size(), qsizetype(1));
    QVERIFY(result.failures.first().startsWith(QStringLiteral("nothing:")));
    QCOMPARE(result.written.size(), qsizetype(1));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("nothing-light.png"))));
}

void GalleryRendererTest::registeredNamesAreUniqueFileNames()
{
    const GalleryRegistry registry = galleryEntries();
    QVERIFY(!registry.entries().isEmpty());
    QSet<QString> names;
    // An entry's name becomes part of a file name. With lower case only, two names cannot differ
    // just by case, which would collide on file systems that ignore it.
    const QRegularExpression safe(QStringLiteral("^[a-z0-9-]+$"));
    for (const GalleryEntry &entry : registry.entries()) {
        QVERIFY2(safe.match(entry.name).hasMatch(), qPrintable(entry.name));
        QVERIFY2(!names.contains(entry.name), qPrintable(entry.name));
        names.insert(entry.name);
        QVERIFY(entry.size.isValid());
        // Checks only that a factory is set; it is not called here.
        QVERIFY(entry.make);
    }
}

QTEST_MAIN(GalleryRendererTest)
#include "gallery_renderer_test.moc"
