/*
 * Checks how an expense's category and free detail are packed into one description text and taken
 * apart again. expenseDescription joins the two with a dash between blanks, and expenseParts
 * splits at the first such dash, provided the text before it is a known category. The round-trip
 * slot holds the two functions together for the whole category list, and the last slot checks the
 * English names.
 */
#include "core/localization/expense_description.h"

#include "core/domain/json_reading.h"
#include "core/localization/label_translation.h"

#include <QTest>

Q_DECLARE_METATYPE(Json)

class ExpenseDescriptionTest : public QObject
{
    Q_OBJECT

private slots:
    // translatesCategories switches the shared label language to English; this puts it back for
    // whatever runs next.
    void cleanup() { labelLanguageCode().setValue(u"pt_MZ"_qs); }

    void readsDescriptions_data()
    {
        QTest::addColumn<Json>("description");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("detail");
        QTest::newRow("category and detail") << Json("Renda — Março") << u"Renda"_qs << u"Março"_qs;
        QTest::newRow("category alone") << Json("Água") << u"Água"_qs << QString();
        QTest::newRow("blanks around") << Json("  Energia — EDM Janeiro  ") << u"Energia"_qs << u"EDM Janeiro"_qs;
        // Only the first dash divides the text, so a detail may contain further ones.
        QTest::newRow("first separator splits")
            << Json("Salários — Janeiro — parcial") << u"Salários"_qs << u"Janeiro — parcial"_qs;
        // Gasolina is not a known category, so the entire text is kept as the detail and nothing
        // the user wrote is lost.
        QTest::newRow("unknown category filed whole")
            << Json("Gasolina — carro") << u"Outras despesas"_qs << u"Gasolina — carro"_qs;
        QTest::newRow("hyphen is no separator")
            << Json("Renda - Março") << u"Outras despesas"_qs << u"Renda - Março"_qs;
        QTest::newRow("other expenses named") << Json("Outras despesas — Chá") << u"Outras despesas"_qs << u"Chá"_qs;
        QTest::newRow("null") << Json() << u"Outras despesas"_qs << QString();
    }
    void readsDescriptions()
    {
        QFETCH(Json, description);
        QFETCH(QString, category);
        QFETCH(QString, detail);
        const auto parts = expenseParts(description);
        QCOMPARE(parts.first, category);
        QCOMPARE(parts.second, detail);
    }

    void writesDescriptions_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("description");
        QTest::newRow("with detail") << u"Renda"_qs << u" Março "_qs << u"Renda — Março"_qs;
        // A detail of blanks counts as none, and the separator is left out with it.
        QTest::newRow("blank detail") << u"Água"_qs << u"   "_qs << u"Água"_qs;
        QTest::newRow("empty detail") << u"Manutenção"_qs << QString() << u"Manutenção"_qs;
    }
    void writesDescriptions()
    {
        QFETCH(QString, category);
        QFETCH(QString, detail);
        QFETCH(QString, description);
        QCOMPARE(expenseDescription(category, detail), description);
    }

    void roundTripsEveryCategory()
    {
        for (const QString &category : expenseCategories()) {
            // A category that itself contained the separator would be split in the wrong place and
            // fail here.
            const auto parts = expenseParts(toJson(expenseDescription(category, u"Detalhe"_qs)));
            QCOMPARE(parts.first, category);
            QCOMPARE(parts.second, u"Detalhe"_qs);
        }
        // The catch-all category, which expenseParts falls back to, has to stay last in the list.
        QCOMPARE(expenseCategories().last(), u"Outras despesas"_qs);
    }

    void translatesCategories()
    {
        labelLanguageCode().setValue(u"en"_qs);
        // Listed in the order of expenseCategories(), so adding or moving a category means
        // changing this list too.
        const QStringList english{u"Electricity"_qs, u"Water"_qs, u"Salaries"_qs, u"Rent"_qs,
                                  u"Phone and internet"_qs, u"Transport and fuel"_qs, u"Office supplies"_qs,
                                  u"Maintenance"_qs, u"Taxes and duties"_qs, u"Other expenses"_qs};
        QStringList translated;
        for (const QString &category : expenseCategories())
            translated << t(category);
        QCOMPARE(translated, english);
    }
};

QTEST_GUILESS_MAIN(ExpenseDescriptionTest)
#include "expense_description_test.moc"
