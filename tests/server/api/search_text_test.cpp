/*
 * Checks how a typed search text becomes SQL: the folding of case and accents, the LIKE pattern,
 * and the condition that joins the columns. The folding exists both as foldForSearch() and as a
 * pair of letter lists for PostgreSQL, so the last test walks the lists and holds both to the same
 * result.
 */
#include "server/api/search_text.h"

#include <QtTest>

using namespace server;

class SearchTextTest : public QObject
{
    Q_OBJECT

private slots:
    void folds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("accents of a") << "ÁÀÂÃÄáàâãä" << "aaaaaaaaaa";
        QTest::newRow("accents of e, i, o, u") << "éèêëÉÍìîïÓõöÚùûü" << "eeeeeiiiiooouuuu";
        QTest::newRow("cedilla") << "Conceição" << "conceicao";
        QTest::newRow("upper case ASCII") << "MAPUTO" << "maputo";
        // The accent on u goes, but ñ is kept apart from n.
        QTest::newRow("other letters only lower-cased") << "Ñandú" << "ñandu";
        QTest::newRow("digits and signs untouched") << "+258 84-100%" << "+258 84-100%";
    }
    void folds()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldForSearch(text), folded);
    }

    void escapesLikeWildcards_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("plain") << "ana" << "%ana%";
        // The outer percent signs are the wildcards and the typed one is escaped, so 100% becomes
        // %100\%%.
        QTest::newRow("percent") << "100%" << "%100\\%%";
        QTest::newRow("underscore") << "a_b" << "%a\\_b%";
        // The backslash is the escape character itself, so it has to be doubled.
        QTest::newRow("backslash") << "a\\b" << "%a\\\\b%";
        QTest::newRow("quote needs nothing: it is bound") << "d'ana" << "%d'ana%";
    }
    void escapesLikeWildcards()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(likeContainsPattern(text), pattern);
    }

    void buildsTheSearchCondition()
    {
        // The listed columns are matched folded and the id exactly. That makes three placeholders,
        // to be bound in this order: pattern, pattern, id.
        const QString condition = sqlSearchCondition({QStringLiteral("name"), QStringLiteral("code")},
                                                     QStringLiteral("id"), SqlDialect::Sqlite);
        QCOMPARE(condition, QStringLiteral("(orbalend_fold(name) LIKE ? ESCAPE '\\' OR orbalend_fold(code) LIKE ? "
                                           "ESCAPE '\\' OR id = ?)"));
        // PostgreSQL folds with translate(): both lists must pair letter by letter.
        QCOMPARE(foldedFrom().size(), foldedTo().size());
        for (qsizetype i = 0; i < foldedFrom().size(); ++i)
            QCOMPARE(foldForSearch(foldedFrom().mid(i, 1)), foldedTo().mid(i, 1));
        const QString postgres = sqlFoldExpression(QStringLiteral("name"), SqlDialect::Postgres);
        QVERIFY(postgres.contains(foldedFrom()));
        QVERIFY(postgres.contains(foldedTo()));
    }
};

QTEST_GUILESS_MAIN(SearchTextTest)
#include "search_text_test.moc"
