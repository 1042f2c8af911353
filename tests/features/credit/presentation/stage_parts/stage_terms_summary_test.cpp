/*
 * Checks that a stage's terms turn into the right label and value pairs, risk warning and
 * subtitle, and that the box displays exactly those. Each case starts from one JSON answer,
 * changes it with a small patch, builds StageTerms from the result and passes that to the static
 * functions and to setState on a box. The expected pairs grow from one shared list, which the rows
 * extend, edit or shorten by index, so its order matters to every row. The last tests call
 * setState on a box once or twice, to see what is kept, removed or replaced.
 */
#include "features/credit/presentation/stage_parts/stage_terms_summary.h"

#include "core/domain/formatters.h"

#include <QLabel>
#include <QtTest>

// QTest::addColumn and QFETCH carry values as QVariant, so both column types must be known to the
// meta-type system; without these declarations the data tables would not compile.
Q_DECLARE_METATYPE(StageTermsSummary::Pairs)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Pairs = StageTermsSummary::Pairs;

// A request's terms as the server answers them, changed by `patch`.
Json termsWith(const char *patch = "{}")
{
    // The amounts agree with each other: 123456 + 12000 = 135456, and three instalments of 45152
    // make the same 135456. Keep them consistent when changing one, because common() spells out
    // the formatted results.
    Json terms = Json::parse(R"({
        "clientName": "Amélia Cossa", "clientCode": "CLI-000123", "productName": "Crédito Negócio",
        "amountCents": 123456, "interestCents": 12000, "totalCents": 135456,
        "installmentCount": 3, "firstInstallmentCents": 45152, "firstDueDate": "2027-01-15",
        "term": 3, "termUnit": "months", "rateBps": 250, "ratePeriod": "monthly",
        "kycState": "verified",
        "clientRisk": {"label": "Bom pagador", "score": 82, "riskClass": "none", "reasons": []},
        "analysis": {"opinion": "favourable", "paymentCapacityCents": 1500000}
    })");
    // A merge patch merges objects key by key, replaces arrays whole and erases a key whose patch
    // value is null. So {"clientCode": null} tests an absent code, and {"analysis":
    // {"paymentCapacityCents": null}} would drop the capacity but keep the opinion.
    terms.merge_patch(Json::parse(patch));
    return terms;
}

Pairs pairs(std::initializer_list<std::pair<const char *, QString>> list)
{
    // Labels are decoded as UTF-8 because they arrive as plain char literals with accents, such as
    // "Histórico do cliente". The order of the list is kept, since the comparisons depend on it.
    Pairs result;
    for (const auto &[label, value] : list)
        result << qMakePair(QString::fromUtf8(label), value);
    return result;
}

// The pairs every route shows first, for the default terms.
Pairs common()
{
    // Rows below address these ten entries by index: 0 is the client, 3 the term, 4 the rate, 8
    // the first due date and 9 the history. Inserting a pair shifts those indexes. The rate of 250
    // basis points reads as 2,50%.
    return pairs({{"Cliente", QStringLiteral("Amélia Cossa · CLI-000123")},
                  {"Produto", QStringLiteral("Crédito Negócio")},
                  {"Capital", QStringLiteral("1.234,56 MT")},
                  {"Prazo", QStringLiteral("3 meses")},
                  {"Taxa aplicada", QStringLiteral("2,50% ao mês")},
                  {"Juros", QStringLiteral("120,00 MT")},
                  {"Total a pagar", QStringLiteral("1.354,56 MT")},
                  {"Prestações", QStringLiteral("3 × 451,52 MT")},
                  {"1.º vencimento", readableDate(QStringLiteral("2027-01-15"))},
                  {"Histórico do cliente", QStringLiteral("Bom pagador (82/100)")}});
}

QStringList shownValues(StageTermsSummary &box)
{
    // Tiles are found by their numbered object names, starting at 1, and the walk ends at the
    // first number that is missing. A gap in the numbering therefore shortens the result and makes
    // the comparison fail.
    QStringList values;
    for (int index = 1;; ++index) {
        auto *tile = box.findChild<QWidget *>(QStringLiteral("stageTermsPair%1").arg(index));
        if (!tile)
            break;
        values << tile->findChild<QLabel *>(QStringLiteral("label"))->text() + QStringLiteral("=")
                      + tile->findChild<QLabel *>(QStringLiteral("value"))->text();
    }
    return values;
}

} // namespace

// The data-driven tests pair a _data function, which fills the table, with a slot that runs once
// per row. Each run builds its own box, so no widget state passes from one row to the next.
class StageTermsSummaryTest : public QObject
{
    Q_OBJECT

private slots:
    void pairsByRouteAndTerms_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("patch");
        QTest::addColumn<Pairs>("expected");

        QTest::newRow("analysis ends with the history") << "financial-analysis" << "{}" << common();

        Pairs approval = common();
        // Routes after the analysis append to the common pairs and never reorder them. The
        // capacity of 1500000 cents is expected as 15.000,00 MT.
        approval << pairs({{"Identificação", QStringLiteral("Verificada")},
                           {"Parecer da análise", QStringLiteral("Favorável")},
                           {"Capacidade de pagamento", QStringLiteral("15.000,00 MT")}});
        QTest::newRow("approval adds identity, opinion and capacity") << "credit-approval" << "{}" << approval;

        Pairs noCapacity = common();
        noCapacity << pairs({{"Identificação", QStringLiteral("Documento expirado")},
                             {"Parecer da análise", QStringLiteral("Favorável com condições")}});
        QTest::newRow("capacity only when the analysis carries it")
            << "credit-authorization"
            << R"({"kycState": "expired", "analysis": {"opinion": "conditional", "paymentCapacityCents": null}})"
            << noCapacity;

        Pairs noAnalysis = common();
        // Both keys are erased by the patch. A missing identity state still yields a pair, "Em
        // revisão", and a missing analysis yields "Sem análise financeira", while the capacity has
        // no pair at all.
        noAnalysis << pairs({{"Identificação", QStringLiteral("Em revisão")},
                             {"Parecer da análise", QStringLiteral("Sem análise financeira")}});
        QTest::newRow("no analysis yet") << "credit-disbursement" << R"({"kycState": null, "analysis": null})"
                                         << noAnalysis;

        Pairs noCode = common();
        noCode[0].second = QStringLiteral("Amélia Cossa");
        QTest::newRow("client without code") << "financial-analysis" << R"({"clientCode": null})" << noCode;

        Pairs noName = common();
        noName[0].second = QStringLiteral("— · CLI-000123");
        QTest::newRow("client without name") << "financial-analysis" << R"({"clientName": null})" << noName;

        Pairs noDue = common();
        // A missing date removes its pair instead of showing a dash, unlike the missing client
        // name above. Index 8 is "1.º vencimento" in common().
        noDue.removeAt(8);
        QTest::newRow("no first due date, no pair") << "financial-analysis" << R"({"firstDueDate": null})" << noDue;

        Pairs days = common();
        // The patch adds termDays but leaves the base term of 3 months in place, so this row also
        // fixes which one wins: the days. With ratePeriod "term", 1200 basis points read as 12,00%
        // for the whole period.
        days[3].second = QStringLiteral("45 dias");
        days[4].second = QStringLiteral("12,00% no período");
        days[9].second = QStringLiteral("Sem histórico");
        QTest::newRow("term in days, tier rate, no history")
            << "financial-analysis" << R"({"termDays": 45, "rateBps": 1200, "ratePeriod": "term", "clientRisk": null})"
            << days;
    }
    void pairsByRouteAndTerms()
    {
        QFETCH(QString, route);
        QFETCH(QString, patch);
        QFETCH(Pairs, expected);
        const StageTerms terms(termsWith(patch.toUtf8().constData()));
        QCOMPARE(StageTermsSummary::pairsFor(route, terms), expected);

        // The box shows the same pairs, in the same order.
        StageTermsSummary box;
        // The same terms go through the widget as well as the static function, so a mistake in
        // laying out or numbering the tiles is caught even when pairsFor is right.
        box.setState(route, terms, std::nullopt);
        QStringList texts;
        for (const auto &[label, value] : expected)
            texts << label + QStringLiteral("=") + value;
        QCOMPARE(shownValues(box), texts);
    }

    void riskWarning_data()
    {
        QTest::addColumn<QString>("risk");
        QTest::addColumn<std::optional<QString>>("warning");
        QTest::newRow("blocked client")
            << R"({"riskClass": "blocked", "reasons": ["Atraso superior a 90 dias", "Cheque sem cobertura"]})"
            << std::optional<QString>(QStringLiteral(
                   "Cliente bloqueado: Atraso superior a 90 dias · Cheque sem cobertura. "
                   "Só avance com decisão excepcional do gestor na Central de risco."));
        QTest::newRow("bad payer")
            << R"({"riskClass": "bad", "reasons": ["Prestações em atraso"]})"
            << std::optional<QString>(
                   QStringLiteral("Mau pagador: Prestações em atraso. Avalie garantias reforçadas antes de avançar."));
        // With no reasons the joined text is empty, and the sentence keeps its colon and full stop
        // around nothing.
        QTest::newRow("bad payer without reasons")
            << R"({"riskClass": "bad", "reasons": []})"
            << std::optional<QString>(QStringLiteral("Mau pagador: . Avalie garantias reforçadas antes de avançar."));
        QTest::newRow("no class") << R"({"riskClass": "none", "reasons": ["Sem atrasos"]})" << std::optional<QString>();
        QTest::newRow("watch class") << R"({"riskClass": "watch", "reasons": ["Atraso curto"]})"
                                     << std::optional<QString>();
        QTest::newRow("no risk read") << "null" << std::optional<QString>();
    }
    void riskWarning()
    {
        QFETCH(QString, risk);
        QFETCH(std::optional<QString>, warning);
        Json patch = Json::object();
        patch["clientRisk"] = Json::parse(risk.toStdString());
        Json data = termsWith();
        // Plain assignment replaces the whole clientRisk object, so the default label and score
        // are gone. It also keeps the "null" row as an explicit JSON null, where a merge patch
        // would have erased the key.
        data["clientRisk"] = patch["clientRisk"];
        const StageTerms terms(data);
        QCOMPARE(StageTermsSummary::riskWarning(terms), warning);

        StageTermsSummary box;
        box.setState(QStringLiteral("credit-approval"), terms, std::nullopt);
        auto *label = box.findChild<QLabel *>(QStringLiteral("stageTermsWarning"));
        // The box is never shown in this test, so isVisible() would be false for every row.
        // isVisibleTo(&box) asks whether the label would appear if the box did.
        QCOMPARE(label->isVisibleTo(&box), warning.has_value());
        QCOMPARE(box.warning(), warning);
        if (warning)
            QCOMPARE(label->text(), *warning);
    }

    void withoutTermsOnlyHeadingAndMessage_data()
    {
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("default subtitle") << std::optional<QString>() << StageTermsSummary::defaultSubtitle();
        QTest::newRow("no process chosen")
            << std::optional<QString>(QStringLiteral("Seleccione um processo para ver as condições."))
            << QStringLiteral("Seleccione um processo para ver as condições.");
        QTest::newRow("loading") << std::optional<QString>(QStringLiteral("A carregar as condições do processo…"))
                                 << QStringLiteral("A carregar as condições do processo…");
    }
    void withoutTermsOnlyHeadingAndMessage()
    {
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, subtitle);
        StageTermsSummary box;
        box.show();
        // Terms shown first, then taken away: the box goes back to the bare state.
        Json blocked = termsWith(R"({"clientRisk": {"riskClass": "blocked", "reasons": ["X"]}})");
        box.setState(QStringLiteral("credit-approval"), StageTerms(blocked), std::nullopt);
        // Proves that the warning was really on screen first; otherwise the hidden checks after
        // the second setState would pass without anything having been taken away.
        QVERIFY(box.findChild<QLabel *>(QStringLiteral("stageTermsWarning"))->isVisible());
        box.setState(QStringLiteral("credit-approval"), std::nullopt, message);
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("stageTermsHeading"))->text(), QStringLiteral("Condições do processo"));
        QCOMPARE(box.subtitle(), subtitle);
        QCOMPARE(box.findChild<QLabel *>(QStringLiteral("stageTermsSubtitle"))->text(), subtitle);
        QVERIFY(box.pairs().isEmpty());
        QVERIFY(!box.warning());
        QVERIFY(!box.findChild<QLabel *>(QStringLiteral("stageTermsWarning"))->isVisible());
        QVERIFY(!box.findChild<QWidget *>(QStringLiteral("stageTermsPairs"))->isVisible());
        // The tile must have left the widget tree by the time setState returns, because no event
        // loop turn runs before this lookup.
        QVERIFY(!box.findChild<QWidget *>(QStringLiteral("stageTermsPair1")));
    }

    void aNewReadUpdatesTheTilesInPlace()
    {
        StageTermsSummary box;
        box.setState(QStringLiteral("credit-approval"), StageTerms(termsWith()), std::nullopt);
        // The pointer is kept to compare identity later: after the second setState the first tile
        // must be the same widget with new text, not a rebuilt one.
        QWidget *first = box.findChild<QWidget *>(QStringLiteral("stageTermsPair1"));
        QVERIFY(first);
        // The approval route shows the ten common pairs plus identity, opinion and capacity.
        QCOMPARE(box.pairs().size(), 13);
        // The same process read again without capacity: one tile fewer, the others kept.
        box.setState(QStringLiteral("credit-approval"),
                     StageTerms(termsWith(R"({"clientName": "Rui Tembe", "analysis": null})")), std::nullopt);
        QCOMPARE(box.findChild<QWidget *>(QStringLiteral("stageTermsPair1")), first);
        QCOMPARE(first->findChild<QLabel *>(QStringLiteral("value"))->text(), QStringLiteral("Rui Tembe · CLI-000123"));
        // Erasing the analysis removes only the capacity; the opinion pair stays with its fallback
        // text, so 13 becomes 12 and the tile numbered 13 must disappear.
        QCOMPARE(box.pairs().size(), 12);
        QVERIFY(!box.findChild<QWidget *>(QStringLiteral("stageTermsPair13")));
    }

    void messageWithTermsReplacesTheSubtitle()
    {
        StageTermsSummary box;
        // A message takes over the subtitle even when terms are present, and it must not suppress
        // the tiles: all ten pairs of this route remain.
        box.setState(QStringLiteral("financial-analysis"), StageTerms(termsWith()), QStringLiteral("Nota"));
        QCOMPARE(box.subtitle(), QStringLiteral("Nota"));
        QCOMPARE(box.pairs().size(), common().size());
    }
};

QTEST_MAIN(StageTermsSummaryTest)
#include "stage_terms_summary_test.moc"
