/*
 * Draws the gallery entries to picture files in the folder given on the command line. The standard
 * entries are rendered once light and once dark, then a separate set is rendered light with larger
 * text. Each pass hands over its own theme name, which becomes part of the file names and keeps
 * the passes from overwriting each other. Failed entries are printed and counted but do not stop
 * the run. The exit code is 0 without failures, 1 when the folder or a picture failed and 2 for
 * wrong usage.
 */
#include "app/brand/brand_notifiers.h"
#include "app/gallery/gallery_registry.h"
#include "app/gallery/gallery_renderer.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_fonts.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

namespace {

// The offscreen platform tells, for every window, that it cannot pass size
// hints on; nothing here needs them.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QStringLiteral("propagateSizeHints")))
        return;
    QTextStream(stderr) << qFormatLogMessage(type, context, message) << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    // Pictures only: no window appears, whatever display the machine has.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin in this constructor, so the variable has to be set before it.
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    // The program's own name is the first argument, so one folder makes two.
    if (arguments.size() != 2) {
        err << "usage: orbalend-gallery DIR\n";
        return 2;
    }
    QDir folder(arguments.at(1));
    // Creates the folder itself with any missing parents, and also succeeds when it already
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << folder.path() << '\n';
        return 1;
    }
    ThemeFonts::registerBundled();

    const GalleryRegistry registry = galleryEntries();
    GalleryRenderer renderer(folder);
    const BrandPalette palette = brandNotifiers().brandPalette.value();
    const BrandVisuals visuals = brandNotifiers().brandVisuals.value();
    int failures = 0;
    int written = 0;
    for (const bool dark : {false, true}) {
        const GalleryResult result = renderer.render(registry, buildAppTheme(dark, palette, visuals),
                                                     dark ? QStringLiteral("dark") : QStringLiteral("light"));
        written += int(result.written.size());
        for (const QString &failure : result.failures) {
            err << failure << '\n';
            ++failures;
        }
    }
    // Text 30 % larger, as an institution's font size setting makes it.
    BrandVisuals larger = visuals;
    larger.fontScale = 1.3;
    const GalleryResult scaled = renderer.render(scaledTextGalleryEntries(), buildAppTheme(false, palette, larger),
                                                 QStringLiteral("light-text130"));
    written += int(scaled.written.size());
    for (const QString &failure : scaled.failures) {
        err << failure << '\n';
        ++failures;
    }
    out << "wrote " << written << " pictures to " << folder.absolutePath() << '\n';
    return failures == 0 ? 0 : 1;
}
