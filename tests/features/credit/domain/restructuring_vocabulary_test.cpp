/*
 * Pins the Portuguese wording and the form layout for each type of restructuring. Five functions
 * take the type as a text: they give its reason, its help, its ordered fields, the label of a
 * field and whether that field must be filled. Each test is a pair of slots, where the one ending
 * in _data lists the rows and the other runs once per row. How a type without an entry of its own
 * is answered differs from one function to the next, and rows cover that too.
 */
#include "features/credit/domain/restructuring_vocabulary.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class RestructuringVocabularyTest : public QObject
{
    Q_OBJECT

private slots:
    void reasons_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reason");
        QTest::newRow("term") << u"term"_s << u"Ajuste de prazo"_s;
        QTest::newRow("settlement") << u"settlement"_s << u"Acordo de liquidação"_s;
        QTest::newRow("topup") << u"topup"_s << u"Reforço de capital"_s;
        QTest::newRow("renewal") << u"renewal"_s << u"Renovação (capitalização)"_s;
        QTest::newRow("grace") << u"grace"_s << u"Período de carência"_s;
        QTest::newRow("waiver") << u"waiver"_s << u"Perdão de juros e mora"_s;
        QTest::newRow("consolidation") << u"consolidation"_s << u"Consolidação de créditos"_s;
        QTest::newRow("hardship") << u"hardship"_s << u"Dificuldade temporária"_s;
        // A type the vocabulary does not know gets the sentence of hardship, so the reason is
        // never empty for it.
        QTest::newRow("unknown") << u"other"_s << u"Dificuldade temporária"_s;
    }
    void reasons()
    {
        QFETCH(QString, type);
        QFETCH(QString, reason);
        QCOMPARE(restructuringReason(type), reason);
    }

    // Rows hold just the opening and the closing words of a help text. The middle may be reworded
    // without touching the test, and a failure prints the whole text.
    void help_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("term") << u"term"_s << u"Muda apenas o prazo"_s << u"escalão do novo prazo."_s;
        QTest::newRow("topup") << u"topup"_s << u"Entrega mais dinheiro"_s << u"sai da conta escolhida."_s;
        QTest::newRow("renewal") << u"renewal"_s << u"O cliente pagou só uma parte"_s
                                 << u"Registe primeiro o pagamento em Reembolsos."_s;
        QTest::newRow("grace") << u"grace"_s << u"O cliente fica alguns dias sem pagar."_s
                               << u"no prazo escolhido."_s;
        QTest::newRow("waiver") << u"waiver"_s << u"Os juros e a mora deixam de ser cobrados."_s
                                << u"Exige justificação."_s;
        // Settlement has a reason of its own in the rows above, yet its help is expected to open
        // and close with the words about a client who cannot pay.
        QTest::newRow("settlement reads as hardship") << u"settlement"_s << u"O cliente não consegue pagar"_s
                                                      << u"sem gerar novos juros."_s;
    }
    void help()
    {
        QFETCH(QString, type);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const QString text = restructuringHelp(type);
        QVERIFY2(text.startsWith(start), qPrintable(text));
        QVERIFY2(text.endsWith(end), qPrintable(text));
    }

    void fields_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("fields");
        // Three types share this layout. The lists are compared in order, so moving a field in the
        // form breaks the test as surely as removing it.
        const QStringList plain{u"capital"_s, u"term"_s, u"frequency"_s, u"justification"_s};
        QTest::newRow("term") << u"term"_s << plain;
        QTest::newRow("waiver") << u"waiver"_s << plain;
        QTest::newRow("renewal") << u"renewal"_s << plain;
        // A top-up pays out new money, hence the extra capital and the account; it is the one
        // layout here without a frequency.
        QTest::newRow("topup") << u"topup"_s
                               << QStringList{u"capital"_s, u"extraCapital"_s, u"account"_s, u"term"_s,
                                              u"graceDays"_s, u"justification"_s};
        // Grace asks for the days without payment before the term, whereas hardship below asks for
        // the term first.
        QTest::newRow("grace") << u"grace"_s
                               << QStringList{u"capital"_s, u"graceDays"_s, u"term"_s, u"frequency"_s,
                                              u"justification"_s};
        QTest::newRow("hardship") << u"hardship"_s
                                  << QStringList{u"capital"_s, u"term"_s, u"graceDays"_s, u"frequency"_s,
                                                 u"justification"_s};
    }
    void fields()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, fields);
        QCOMPARE(restructuringFieldsFor(type), fields);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("grace term") << u"grace"_s << u"term"_s << u"Prazo para pagar depois da carência"_s;
        QTest::newRow("grace days") << u"grace"_s << u"graceDays"_s << u"Dias sem pagar (carência)"_s;
        QTest::newRow("waiver term") << u"waiver"_s << u"term"_s << u"Prazo para pagar o capital"_s;
        QTest::newRow("waiver justification") << u"waiver"_s << u"justification"_s
                                              << u"Motivo do perdão e quem o autorizou"_s;
        QTest::newRow("topup term") << u"topup"_s << u"term"_s << u"Prazo do novo capital"_s;
        QTest::newRow("topup grace") << u"topup"_s << u"graceDays"_s << u"Dias até à primeira prestação (opcional)"_s;
        QTest::newRow("renewal term") << u"renewal"_s << u"term"_s << u"Prazo do novo período"_s;
        QTest::newRow("hardship grace") << u"hardship"_s << u"graceDays"_s << u"Dias sem pagar (opcional)"_s;
        QTest::newRow("the default elsewhere") << u"hardship"_s << u"term"_s << u"Prazo"_s;
        // Labels do not follow the fallback of the reasons: for graceDays an unknown type gets the
        // caller's default, not the optional wording that hardship has.
        QTest::newRow("an unknown type gets the default") << u"other"_s << u"graceDays"_s << u"Prazo"_s;
    }
    void labels()
    {
        QFETCH(QString, type);
        QFETCH(QString, field);
        QFETCH(QString, label);
        // The third argument is the label the caller would show anyway. A row expecting "Prazo"
        // therefore says that the type has no wording of its own for that field.
        QCOMPARE(restructuringFieldLabel(type, field, u"Prazo"_s), label);
    }

    void required_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("required");
        QTest::newRow("grace days of grace") << u"grace"_s << u"graceDays"_s << true;
        QTest::newRow("extra capital of topup") << u"topup"_s << u"extraCapital"_s << true;
        QTest::newRow("justification of waiver") << u"waiver"_s << u"justification"_s << true;
        // The same field can be required for one type and optional for another: graceDays must be
        // filled for grace, but not for hardship, whose label says so with "(opcional)".
        QTest::newRow("grace days of hardship") << u"hardship"_s << u"graceDays"_s << false;
        QTest::newRow("justification of grace") << u"grace"_s << u"justification"_s << false;
        QTest::newRow("term of topup") << u"topup"_s << u"term"_s << false;
    }
    void required()
    {
        QFETCH(QString, type);
        QFETCH(QString, field);
        QFETCH(bool, required);
        QCOMPARE(restructuringFieldRequired(type, field), required);
    }
};

QTEST_GUILESS_MAIN(RestructuringVocabularyTest)
#include "restructuring_vocabulary_test.moc"
