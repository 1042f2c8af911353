#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

// Start-up figures, printed and never asserted: the real orbalend program
// from process start to the first paint of its sign-in page, and a bare Qt
// window of the same size from process start to its first paint, run
// alternately in the same session. Both print the monotonic clock at their
// first paint (orbalend under ORBALEND_EXIT_AFTER_FIRST_PAINT=1).
//
//   first_paint_bench [--runs N] [--app PATH] [--bare PATH]
//
// Runs headless (QT_QPA_PLATFORM=offscreen unless set otherwise) with a
// fresh home folder, so no stored session sends the program past the sign-in
// page. The program must be built with a valid configuration (API_BASE_URL
// and the other values): otherwise it shows the connection error and the
// bench says so.

namespace {

using Clock = std::chrono::steady_clock;

struct Run
{
    double firstPaintMs = 0;
    double wholeProcessMs = 0;
};

std::optional<Run> runOnce(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const Clock::time_point started = Clock::now();
    process.start();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not finish\n", qPrintable(program));
        return std::nullopt;
    }
    const Clock::time_point ended = Clock::now();
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed (exit %d): %s\n", qPrintable(program), process.exitCode(),
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("first-paint-ns "))
            continue;
        bool ok = false;
        const long long paintedNs = line.mid(15).trimmed().toLongLong(&ok);
        if (!ok)
            break;
        const long long startedNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
        Run run;
        run.firstPaintMs = double(paintedNs - startedNs) / 1e6;
        run.wholeProcessMs = std::chrono::duration<double, std::milli>(ended - started).count();
        return run;
    }
    std::fprintf(stderr, "%s printed no first-paint line\n", qPrintable(program));
    return std::nullopt;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printRow(const char *name, const std::vector<Run> &runs)
{
    std::vector<double> paints;
    std::vector<double> wholes;
    for (const Run &run : runs) {
        paints.push_back(run.firstPaintMs);
        wholes.push_back(run.wholeProcessMs);
    }
    std::printf("  %-26s median %7.1f ms  min %7.1f ms  max %7.1f ms  (whole process %7.1f ms)\n", name,
                median(paints), *std::min_element(paints.begin(), paints.end()),
                *std::max_element(paints.begin(), paints.end()), median(wholes));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    int runs = 30;
    QString app = QStringLiteral(ORBALEND_BINARY);
    QString bare = QStringLiteral(BARE_WINDOW_BINARY);
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype index = 1; index + 1 < arguments.size(); index += 2) {
        const QString &option = arguments.at(index);
        const QString &value = arguments.at(index + 1);
        if (option == QLatin1String("--runs"))
            runs = std::max(1, value.toInt());
        else if (option == QLatin1String("--app"))
            app = value;
        else if (option == QLatin1String("--bare"))
            bare = value;
    }

    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ORBALEND_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));

    // One unmeasured start of each: the first creates the preferences file,
    // both warm the file system cache.
    if (!runOnce(app, environment) || !runOnce(bare, environment))
        return 1;
    std::vector<Run> appRuns;
    std::vector<Run> bareRuns;
    for (int index = 0; index < runs; ++index) {
        const std::optional<Run> appRun = runOnce(app, environment);
        const std::optional<Run> bareRun = runOnce(bare, environment);
        if (!appRun || !bareRun)
            return 1;
        appRuns.push_back(*appRun);
        bareRuns.push_back(*bareRun);
    }

    std::printf("Process start to first paint, %d runs each, platform %s:\n", runs,
                qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))));
    printRow("orbalend sign-in page", appRuns);
    printRow("bare Qt window", bareRuns);
    std::vector<double> appPaints;
    std::vector<double> barePaints;
    for (const Run &run : appRuns)
        appPaints.push_back(run.firstPaintMs);
    for (const Run &run : bareRuns)
        barePaints.push_back(run.firstPaintMs);
    std::printf("  ratio of the medians       %.2fx\n", median(appPaints) / median(barePaints));
    return 0;
}
