/*
 * Feeds hand-built catalogue entries to AppUpdate::from and checks which build, label and address
 * come out, or that nothing does. Each data row gives the entries with the expected result, and
 * choosing() runs once per row. The rows are laid out around build 12, the build of the app
 * itself, which thisBuild() pins together with the version and the product id. Raising the app's
 * build number therefore means going over the rows as well.
 */
#include "features/updates/domain/app_update.h"

#include <QTest>

namespace {

// Build and version are Json so that a row can pass a number, a text or null. A null version or a
// null url leaves its key out of the entry, while a null build is stored as a JSON null.
Json entry(const char *id, Json build, const char *url = "https://downloads.exemplo.co.mz/orbalend-setup.exe",
           Json version = Json())
{
    Json item = Json::object();
    item["id"] = id;
    item["buildNumber"] = std::move(build);
    if (!version.is_null())
        item["version"] = std::move(version);
    if (url)
        item["downloadUrl"] = url;
    return item;
}

} // namespace

// A QTest data column can only hold a type known to the meta-type system.
Q_DECLARE_METATYPE(std::vector<Json>)

class AppUpdateTest : public QObject
{
    Q_OBJECT

private slots:
    void choosing_data()
    {
        QTest::addColumn<std::vector<Json>>("entries");
        QTest::addColumn<qint64>("build");   // 0: no update
        QTest::addColumn<QString>("label");

        QTest::newRow("newest of three, build as text")
            << std::vector<Json>{entry("orbalend-windows", 11, nullptr, "1.0.0"), entry("orbalend-windows", 12),
                                 entry("orbalend-windows", "14", "https://d.exemplo.co.mz/v14.exe", "1.2.0")}
            << qint64(14) << u"Versão 1.2.0 (build 14)"_qs;
        QTest::newRow("newest is this build, whatever its version")
            << std::vector<Json>{entry("orbalend-windows", 12, "https://d.exemplo.co.mz/a.exe", "9.9.9")} << qint64(0)
            << QString();
        QTest::newRow("no version: the build twice")
            << std::vector<Json>{entry("orbalend-windows", 14)} << qint64(14) << u"Versão 14 (build 14)"_qs;
        // Only the newest counts: build 14 with a good address is not taken instead.
        QTest::newRow("newest without scheme")
            << std::vector<Json>{entry("orbalend-windows", 14), entry("orbalend-windows", 15, "installer.exe")}
            << qint64(0) << QString();
        QTest::newRow("newest over plain http")
            << std::vector<Json>{entry("orbalend-windows", 14), entry("orbalend-windows", 15, "http://d.exemplo.co.mz/a.exe")}
            << qint64(0) << QString();
        QTest::newRow("newest without address")
            << std::vector<Json>{entry("orbalend-windows", 15, nullptr)} << qint64(0) << QString();
        // The id has to match as a whole: "orbalend-windows-beta" begins with the wanted id and
        // has build 30, yet gives no update.
        QTest::newRow("other products")
            << std::vector<Json>{entry("orbalend-macos", 30), entry("orbalend-windows-beta", 30), entry("outro-windows", 30)}
            << qint64(0) << QString();
        // Each value fails in its own way: 14.0 is a floating-point number in JSON, "15a" has a
        // letter after the digits, and the last is null. The first two would beat build 12 if they
        // were read leniently.
        QTest::newRow("build not whole")
            << std::vector<Json>{entry("orbalend-windows", 14.0), entry("orbalend-windows", "15a"),
                                 entry("orbalend-windows", Json())}
            << qint64(0) << QString();
        QTest::newRow("empty catalogue") << std::vector<Json>{} << qint64(0) << QString();
    }
    void choosing()
    {
        QFETCH(std::vector<Json>, entries);
        QFETCH(qint64, build);
        QFETCH(QString, label);
        const std::optional<AppUpdate> update = AppUpdate::from(entries);
        QCOMPARE(update.has_value(), build != 0);
        if (!update)
            return;
        QCOMPARE(update->buildNumber, build);
        QCOMPARE(update->label(), label);
        QCOMPARE(update->downloadUrl.scheme(), u"https"_qs);
    }

    void thisBuild()
    {
        QCOMPARE(kAppVersion, u"1.1.1"_qs);
        QCOMPARE(kAppBuildNumber, qint64(12));
        QCOMPARE(updateProductId(UpdatePlatform::windows), u"orbalend-windows"_qs);
    }
};

QTEST_GUILESS_MAIN(AppUpdateTest)
#include "app_update_test.moc"
