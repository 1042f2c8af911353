/*
 * Checks the text `sequencePreview` builds for a document sequence under different settings. Each
 * table row gives a set of changes, a sequence record and the expected string; the test lays the
 * changes over the default settings, asks for the preview and compares the two. Rows that leave a
 * key out therefore depend on its default value.
 */
#include "features/settings/domain/default_settings.h"
#include "features/settings/presentation/panels/settings_sequence_preview.h"

#include <QTest>

// Lets the test table hold `Json` columns and `QFETCH` read them back.
Q_DECLARE_METATYPE(Json)

namespace {

// The default draft with `changes` put over it.
Json draftWith(const Json &changes)
{
    // Replaces whole top-level values and merges nothing nested, so a `branches` change drops the
    // default branches entirely.
    Json draft = defaultSettings();
    for (const auto &[key, value] : changes.items())
        draft[key] = value;
    return draft;
}

Json sequence(const char *prefix, const char *next)
{
    return Json::object({{"document", "Crédito"}, {"prefix", prefix}, {"next", next}});
}

} // namespace

class SettingsSequencePreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void previews_data()
    {
        QTest::addColumn<Json>("changes");
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("preview");

        // With year and branch off, only prefix and number remain, so these rows isolate the
        // padding.
        const Json plain = Json::object({{"includeYear", false}, {"includeBranch", false}});
        auto plainWith = [&](const Json &digits) {
            Json changes = plain;
            changes["sequenceDigits"] = digits;
            return changes;
        };

        QTest::newRow("defaults") << Json::object() << defaultSettings().at("sequences").at(2)
                                  << QStringLiteral("CRE-2026-SED-000001");
        QTest::newRow("no year, no branch, 4 digits") << plainWith(4) << sequence("CRE", "12")
                                                      << QStringLiteral("CRE-0012");
        // Text that is no number falls back to six digits.
        QTest::newRow("digits not a number") << plainWith("seis") << sequence("CRE", "12")
                                             << QStringLiteral("CRE-000012");
        // The width is held between 4 and 10: 2 pads "12" to 0012, and 15 in the next row pads it
        // to ten digits.
        QTest::newRow("digits below 4") << plainWith(2) << sequence("CRE", "12") << QStringLiteral("CRE-0012");
        QTest::newRow("digits above 10") << plainWith(15) << sequence("CRE", "12")
                                         << QStringLiteral("CRE-0000000012");
        QTest::newRow("digits truncated") << plainWith(7.9) << sequence("CRE", "12") << QStringLiteral("CRE-0000012");
        QTest::newRow("digits as text") << plainWith("8") << sequence("CRE", "12") << QStringLiteral("CRE-00000012");
        // The width is a minimum: seven digits at width 6 are not cut.
        QTest::newRow("longer next stays whole") << plainWith(6) << sequence("CRE", "1234567")
                                                 << QStringLiteral("CRE-1234567");
        QTest::newRow("next as typed") << plainWith(6) << sequence("CTR", "007") << QStringLiteral("CTR-000007");
        // Only the boolean true counts as on.
        QTest::newRow("year as text is off") << Json::object({{"includeYear", "true"}, {"includeBranch", false}})
                                             << sequence("REC", "3") << QStringLiteral("REC-000003");
        QTest::newRow("first branch's code") << Json::object({{"includeYear", false},
                                                              {"branches", Json::array({{{"code", "AG-02"}},
                                                                                        {{"code", "SED"}}})}})
                                             << sequence("PED", "40") << QStringLiteral("PED-AG-02-000040");
        // Year and branch keep their defaults here; without a branch, its segment goes together
        // with its dash.
        QTest::newRow("no branch at all") << Json::object({{"branches", Json::array()}}) << sequence("PED", "40")
                                          << QStringLiteral("PED-2026-000040");
    }

    void previews()
    {
        QFETCH(Json, changes);
        QFETCH(Json, record);
        QFETCH(QString, preview);
        // The year is passed in, so the result doesn't depend on the clock.
        QCOMPARE(sequencePreview(record, draftWith(changes), 2026), preview);
    }
};

QTEST_GUILESS_MAIN(SettingsSequencePreviewTest)
#include "settings_sequence_preview_test.moc"
