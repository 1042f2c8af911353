/*
 * Checks the stage rules of a request by calling stageMove, stageFromCode, stageCode, isOpenStage
 * and isReason directly, with no server or database. Each test is a pair of slots: Qt Test runs
 * the _data slot first to build the rows, then calls its partner once per row. The table of moves
 * is worked out from a short list of allowed ones, and whatever that list leaves out is expected
 * to be forbidden, so a move added to the rules fails here until it is listed too.
 */
#include "server/resources/requests/stage_machine.h"

#include <QtTest>

using namespace server;

// Lets Qt's meta-type system carry MoveKind in the "kind" column. The macro has to stand outside
// any namespace, so the type is written with its full name.
Q_DECLARE_METATYPE(server::MoveKind)

// Every (from, to) pair of the eight stages: the allowed moves with their
// reason rule and movers, and "forbidden" for all the rest.
class StageMachineTest : public QObject
{
    Q_OBJECT

private:
    // Joins the codes in the order the rule holds them, so the comparison in everyPairOfStages
    // fixes that order as well: analyst then manager gives "analyst,manager", and the reverse
    // would fail.
    static QString rolesText(const std::vector<Role> &roles)
    {
        QStringList codes;
        for (const Role role : roles)
            codes << roleCode(role);
        return codes.join(u',');
    }

private slots:
    void everyPairOfStages_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<MoveKind>("kind");
        QTest::addColumn<bool>("reasonRequired");
        QTest::addColumn<QString>("roles");
        QTest::addColumn<QString>("widenedBy");

        struct Allowed
        {
            const char *from;
            const char *to;
            MoveKind kind;
            bool reason;
            const char *roles;
            const char *widenedBy;
        };
        // Eleven moves out of 8 × 8 = 64 pairs, which leaves 53 rows to be forbidden.
        const std::vector<Allowed> allowed{
            {"documentation", "analysis", MoveKind::Advance, false, "guarantor,analyst,manager", ""},
            {"analysis", "committee", MoveKind::Advance, false, "analyst,manager", ""},
            {"committee", "approved", MoveKind::Advance, false, "analyst,manager", ""},
            {"documentation", "rejected", MoveKind::Reject, true, "analyst,manager", ""},
            {"analysis", "rejected", MoveKind::Reject, true, "analyst,manager", ""},
            {"committee", "rejected", MoveKind::Reject, true, "analyst,manager", ""},
            {"analysis", "documentation", MoveKind::StepBack, true, "analyst,manager", ""},
            {"committee", "analysis", MoveKind::StepBack, true, "analyst,manager", ""},
            {"documentation", "documentation", MoveKind::SameStage, true, "manager", "financing"},
            {"analysis", "analysis", MoveKind::SameStage, true, "manager", "financing"},
            {"committee", "committee", MoveKind::SameStage, true, "manager", "financing"},
        };
        const QStringList stages{u"documentation"_qs, u"analysis"_qs, u"committee"_qs, u"approved"_qs,
                                 u"rejected"_qs, u"disbursed"_qs, u"archived"_qs, u"cancelled"_qs};
        for (const QString &from : stages) {
            for (const QString &to : stages) {
                const QByteArray name = (from + u"→" + to).toUtf8();
                auto rule = std::find_if(allowed.begin(), allowed.end(), [&](const Allowed &a) {
                    return from == QLatin1String(a.from) && to == QLatin1String(a.to);
                });
                if (rule == allowed.end()) {
                    // A forbidden pair must also come back with no reason needed, no roles and an
                    // empty widenedBy, not only with the Forbidden kind.
                    QTest::newRow(name.constData()) << from << to << MoveKind::Forbidden << false << QString() << QString();
                    continue;
                }
                QTest::newRow(name.constData()) << from << to << rule->kind << rule->reason
                                                << QString::fromLatin1(rule->roles) << QString::fromLatin1(rule->widenedBy);
            }
        }
    }

    void everyPairOfStages()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(MoveKind, kind);
        QFETCH(bool, reasonRequired);
        QFETCH(QString, roles);
        QFETCH(QString, widenedBy);
        const std::optional<Stage> fromStage = stageFromCode(from);
        const std::optional<Stage> toStage = stageFromCode(to);
        // QVERIFY leaves the function when it fails, so the dereferences below are reached only
        // with both stages known.
        QVERIFY(fromStage && toStage);
        // Checking the way back for "from" alone is enough, since it runs through all eight
        // stages.
        QCOMPARE(stageCode(*fromStage), from);
        const MoveRule rule = stageMove(*fromStage, *toStage);
        QCOMPARE(rule.kind, kind);
        QCOMPARE(rule.reasonRequired, reasonRequired);
        QCOMPARE(rolesText(rule.roles), roles);
        QCOMPARE(rule.widenedBy, widenedBy);
    }

    void stageCodesAreExact_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("open");
        QTest::newRow("documentation") << u"documentation"_qs << true << true;
        QTest::newRow("approved") << u"approved"_qs << true << true;
        QTest::newRow("rejected") << u"rejected"_qs << true << false;
        QTest::newRow("disbursed") << u"disbursed"_qs << true << false;
        // Unknown codes from here on: capitals, another language and a leading space are not
        // folded, translated or trimmed. Their "open" value only fills the column, as the test
        // skips it when there is no stage.
        QTest::newRow("capitals") << u"Analysis"_qs << false << false;
        QTest::newRow("portuguese") << u"análise"_qs << false << false;
        QTest::newRow("padded") << u" committee"_qs << false << false;
        QTest::newRow("empty") << QString() << false << false;
    }

    void stageCodesAreExact()
    {
        QFETCH(QString, code);
        QFETCH(bool, known);
        QFETCH(bool, open);
        const std::optional<Stage> stage = stageFromCode(code);
        QCOMPARE(stage.has_value(), known);
        if (stage)
            QCOMPARE(isOpenStage(*stage), open);
    }

    void reasonsNeedThreeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enough");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << u"     "_qs << false;
        // Six characters as sent but two once the blanks around them are dropped, so the length
        // has to be taken after trimming.
        QTest::newRow("two letters padded") << u"  ok \n"_qs << false;
        QTest::newRow("three") << u"sem"_qs << true;
        // The accented letter counts like the others; leaving it out would make this two letters
        // and too short.
        QTest::newRow("accented") << u"não"_qs << true;
    }

    void reasonsNeedThreeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, enough);
        QCOMPARE(isReason(text), enough);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(StageMachineTest)
#include "stage_machine_test.moc"
