/*
 * Checks the display rules of the credit stage screens as plain functions, without building a
 * widget: summary figures, layout breakpoints, status colours, the five-step process line and the
 * texts held for each route. Most tests read a table of inputs and expected results, with rows
 * placed on both sides of a threshold or on a label that nearly matches. Colour tests pass in a
 * primary colour and expect it back when no rule applies. The route tests go together, since one
 * fixes the fallback entry and the other makes sure that known routes do not end up in it.
 */
#include "core/widgets/responsive_header.h"
#include "features/credit/presentation/stages/stage_meta.h"
#include "features/credit/presentation/stages/stage_screen_rules.h"

#include <QTest>

// Declares the types to Qt's meta-type system, through which the table columns and QFETCH carry
// their values. It has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(DetailPlacement)
Q_DECLARE_METATYPE(CreditCase)

namespace {

// Sets only the three fields that the summary figures depend on. Completion is judged by the
// display label, so the status code is left at its default.
CreditCase caseOf(double amount, const QString &label, bool attention = false)
{
    CreditCase creditCase;
    creditCase.amount = amount;
    creditCase.statusLabel = label;
    creditCase.attention = attention;
    return creditCase;
}

} // namespace

class StageScreenRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void indicators_data();
    void indicators();
    void detailPanelGoesAboveOrBelow_data();
    void detailPanelGoesAboveOrBelow();
    void headerWrapsUnder560_data();
    void headerWrapsUnder560();
    void pillColours_data();
    void pillColours();
    void badgeColours_data();
    void badgeColours();
    void processLine_data();
    void processLine();
    void unknownRouteReadsAsFinancing();
    void everyRouteHasItsOwnEntry();
};

void StageScreenRulesTest::indicators_data()
{
    QTest::addColumn<QList<CreditCase>>("cases");
    QTest::addColumn<QStringList>("texts");
    // The four texts are, in order, the number of cases, those needing attention, the total amount
    // and the completed share. An empty list must give 0%, so the share cannot simply divide by
    // the number of cases.
    QTest::newRow("no case") << QList<CreditCase>{}
                             << QStringList{u"0"_qs, u"0"_qs, u"0,00 MT"_qs, u"0%"_qs};
    QTest::newRow("amounts summed in meticais, rounded once")
        << QList<CreditCase>{caseOf(1500.50, u"Em análise"_qs), caseOf(2000, u"Em análise"_qs)}
        << QStringList{u"2"_qs, u"0"_qs, u"3.500,50 MT"_qs, u"0%"_qs};
    QTest::newRow("attention counted")
        << QList<CreditCase>{caseOf(10, u"Recusado"_qs, true), caseOf(10, u"Malparado"_qs, true), caseOf(10, u"Vigente"_qs)}
        << QStringList{u"3"_qs, u"2"_qs, u"30,00 MT"_qs, u"0%"_qs};
    // 1 of 3 is 33.3 %; 2 of 3 is 66.7 %, rounded up.
    QTest::newRow("completion one of three")
        << QList<CreditCase>{caseOf(1, u"Concluído"_qs), caseOf(1, u"Vigente"_qs), caseOf(1, u"Liquidado"_qs)}
        << QStringList{u"3"_qs, u"0"_qs, u"3,00 MT"_qs, u"33%"_qs};
    QTest::newRow("completion two of three")
        << QList<CreditCase>{caseOf(1, u"Concluído"_qs), caseOf(1, u"Concluído"_qs), caseOf(1, u"Liquidado"_qs)}
        << QStringList{u"3"_qs, u"0"_qs, u"3,00 MT"_qs, u"67%"_qs};
    // Completion needs the exact spelling, so neither the lower-case nor the unaccented form
    // counts. The amounts also show when rounding happens: 0.004 + 0.004 = 0.008 becomes 0,01,
    // whereas rounding each case first would give 0,00.
    QTest::newRow("only the label Concluído completes")
        << QList<CreditCase>{caseOf(0.004, u"concluído"_qs), caseOf(0.004, u"Concluido"_qs)}
        << QStringList{u"2"_qs, u"0"_qs, u"0,01 MT"_qs, u"0%"_qs};
}

void StageScreenRulesTest::indicators()
{
    QFETCH(QList<CreditCase>, cases);
    QFETCH(QStringList, texts);
    QCOMPARE(indicatorTexts(stageIndicators(cases)), texts);
}

void StageScreenRulesTest::detailPanelGoesAboveOrBelow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<DetailPlacement>("placement");
    // Without a selection the panel is hidden at either width, so selection is decided before
    // width.
    QTest::newRow("wide, nothing selected") << 1200 << false << DetailPlacement::hidden;
    QTest::newRow("narrow, nothing selected") << 600 << false << DetailPlacement::hidden;
    // The limit belongs to the wide side: 900 puts the panel above the list and 899 puts it below.
    QTest::newRow("exactly 900 is wide") << 900 << true << DetailPlacement::aboveList;
    QTest::newRow("899 is narrow") << 899 << true << DetailPlacement::belowList;
    QTest::newRow("phone width") << 360 << true << DetailPlacement::belowList;
}

void StageScreenRulesTest::detailPanelGoesAboveOrBelow()
{
    QFETCH(int, width);
    QFETCH(bool, selected);
    QFETCH(DetailPlacement, placement);
    QCOMPARE(detailPlacement(width, selected), placement);
}

void StageScreenRulesTest::headerWrapsUnder560_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("inRow");
    QTest::newRow("wide") << 1024 << true;
    QTest::newRow("exactly 560") << 560 << true;
    QTest::newRow("559") << 559 << false;
    QTest::newRow("narrow") << 320 << false;
}

void StageScreenRulesTest::headerWrapsUnder560()
{
    QFETCH(int, width);
    QFETCH(bool, inRow);
    // The widths in the table are literals while the limit is the shared constant, so changing
    // stageHeaderBreakpoint from 560 fails the row for 560 or 559.
    QCOMPARE(headerActionsInRow(width, stageHeaderBreakpoint), inRow);
}

void StageScreenRulesTest::pillColours_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("attention");
    QTest::addColumn<QColor>("color");
    // Must be the same colour that pillColours passes as its third argument, because the last row
    // expects that argument back. QColor built from a plain number ignores the alpha bits, so the
    // colour is opaque.
    const QColor primary(0x123456);
    // This label alone would give the completed colour, so the row proves that the attention flag
    // is tested before the label.
    QTest::newRow("attention wins") << u"Concluído"_qs << true << QColor(0xFF9500);
    QTest::newRow("completed") << u"Concluído"_qs << false << QColor(0x34C759);
    QTest::newRow("anything else") << u"Em análise"_qs << false << primary;
}

void StageScreenRulesTest::pillColours()
{
    QFETCH(QString, label);
    QFETCH(bool, attention);
    QFETCH(QColor, color);
    QCOMPARE(stagePillColor(label, attention, QColor(0x123456)), color);
}

void StageScreenRulesTest::badgeColours_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("color");
    QTest::newRow("current") << u"Vigente"_qs << false << QColor(0x34C759);
    QTest::newRow("disbursed") << u"Concluído"_qs << false << QColor(0x5E5CE6);
    QTest::newRow("paid") << u"Liquidado"_qs << false << QColor(0x5E5CE6);
    // The closed label is the one tested in both themes, and its grey differs between them. The
    // other rows use the light theme only.
    QTest::newRow("closed, light") << u"Encerrado"_qs << false << QColor(0x6E6E73);
    QTest::newRow("closed, dark") << u"Encerrado"_qs << true << QColor(0x98989D);
    QTest::newRow("rejected") << u"Recusado"_qs << false << QColor(0xFF3B30);
    QTest::newRow("written off") << u"Abatido"_qs << false << QColor(0xFF3B30);
    QTest::newRow("overdue") << u"Malparado"_qs << false << QColor(0xFF9500);
    // The word is found inside a longer label and regardless of case, unlike the exact match that
    // completion requires.
    QTest::newRow("risk in any case") << u"Em RISCO"_qs << false << QColor(0xFF9500);
    QTest::newRow("late") << u"Em atraso"_qs << false << QColor(0xFF9500);
    // A label that no rule covers gets the primary colour, which has to match the third argument
    // in badgeColours.
    QTest::newRow("other") << u"Aprovado"_qs << false << QColor(0x123456);
}

void StageScreenRulesTest::badgeColours()
{
    QFETCH(QString, label);
    QFETCH(bool, dark);
    QFETCH(QColor, color);
    QCOMPARE(creditStatusBadgeColor(label, dark, QColor(0x123456)), color);
}

void StageScreenRulesTest::processLine_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<bool>>("done");
    QTest::addColumn<int>("current");
    // The step is a zero-based index. Steps up to and including it are done, and it is also the
    // current one: step 2 gives three done steps, with the third as current.
    QTest::newRow("request (and rejected, overdue)") << 0 << QList<bool>{true, false, false, false, false} << 0;
    QTest::newRow("analysis") << 1 << QList<bool>{true, true, false, false, false} << 1;
    QTest::newRow("committee") << 2 << QList<bool>{true, true, true, false, false} << 2;
    QTest::newRow("approved and after") << 4 << QList<bool>{true, true, true, true, true} << 4;
}

void StageScreenRulesTest::processLine()
{
    QFETCH(int, step);
    QFETCH(QList<bool>, done);
    QFETCH(int, current);
    const QList<ProcessStep> steps = processSteps(step);
    QStringList labels;
    for (int index = 0; index < steps.size(); ++index) {
        labels << steps.at(index).label;
        QCOMPARE(steps.at(index).done, done.at(index));
        QCOMPARE(steps.at(index).current, index == current);
    }
    // Also guards the number of steps. The loop runs over whatever processSteps returns, so an
    // empty or short list would pass it and is caught only here.
    QCOMPARE(labels, (QStringList{u"Pedido"_qs, u"Análise"_qs, u"Aprovação"_qs, u"Autorização"_qs, u"Desembolso"_qs}));
}

void StageScreenRulesTest::unknownRouteReadsAsFinancing()
{
    // An unknown route must still give a usable entry, so callers get the financing texts instead
    // of an error or a blank screen.
    const StageMeta &meta = stageMetaFor(QStringLiteral("credit-nowhere"));
    QCOMPARE(meta.title, QStringLiteral("Financiamento"));
    QCOMPARE(meta.actionLabel, QStringLiteral("Novo financiamento"));
    QCOMPARE(meta.filters, (QStringList{u"Novo"_qs, u"Em análise"_qs, u"Aprovado"_qs, u"Concluído"_qs}));
}

void StageScreenRulesTest::everyRouteHasItsOwnEntry()
{
    const QStringList routes{u"financing"_qs, u"financial-analysis"_qs, u"credit-approval"_qs, u"credit-authorization"_qs,
                             u"credit-disbursement"_qs, u"credit-status"_qs, u"credit-restructuring"_qs};
    QStringList titles;
    for (const QString &route : routes) {
        // Comparing the stored route catches a name that silently lands on another entry, which
        // the fallback for unknown routes would otherwise hide.
        QCOMPARE(stageMetaFor(route).route, route);
        titles << stageMetaFor(route).title;
    }
    // removeDuplicates returns how many entries it removed, so zero means that the seven titles
    // all differ.
    QCOMPARE(titles.removeDuplicates(), 0);
    QVERIFY(stageMetaFor(QStringLiteral("credit-status")).filters.isEmpty());
    // value(1) gives an empty string when the list is too short, so a missing filter shows up as a
    // failed comparison and not as an out-of-range access.
    QCOMPARE(stageMetaFor(QStringLiteral("credit-approval")).filters.value(1), QStringLiteral("Em comité"));
    // The entry stores its colour as a number with alpha, and fromRgba keeps that alpha. The
    // stored value must be fully opaque to equal the QColor on the right.
    QCOMPARE(QColor::fromRgba(stageMetaFor(QStringLiteral("credit-restructuring")).color), QColor(0xCA5010));
}

QTEST_GUILESS_MAIN(StageScreenRulesTest)
#include "stage_screen_rules_test.moc"
