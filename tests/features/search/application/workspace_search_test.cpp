/*
 * Checks the parts of workspace search that need no widget: building the request path, accepting
 * or refusing an answer, normalizing text, matching area titles and turning a result into a row.
 * The tests are table driven, with a _data() slot feeding the slot of the same name. Where a
 * request is made, a ScriptedRepository holds the reply, which has to be registered under the
 * exact path before find() runs.
 */
#include "features/search/application/workspace_search.h"

#include "support/await.h"
#include "support/scripted_repository.h"

#include <QTest>

using testing_support::await;

class WorkspaceSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void paths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("path");
        // "é" is the two bytes C3 A9 in UTF-8, hence %C3%A9, while the blank is form-encoded as
        // "+".
        QTest::newRow("blank becomes plus, UTF-8 escapes")
            << u"crédito novo"_qs << u"requests"_qs << u"/search?limit=12&scope=requests&q=cr%C3%A9dito+novo"_qs;
        QTest::newRow("reference") << u"PC-0012"_qs << u"contracts"_qs << u"/search?limit=12&scope=contracts&q=PC-0012"_qs;
        // A typed "+" or "&" must not become a blank or a second parameter.
        QTest::newRow("plus and ampersand") << u"a+b&c=d"_qs << u"clients"_qs
                                            << u"/search?limit=12&scope=clients&q=a%2Bb%26c%3Dd"_qs;
    }
    void paths()
    {
        QFETCH(QString, text);
        QFETCH(QString, scope);
        QFETCH(QString, path);
        // The path is checked as text first, then find() must read exactly that path, and only
        // once.
        QCOMPARE(WorkspaceSearch::path(text, scope), path);
        ScriptedRepository repository;
        repository.answer(path, Json::array());
        WorkspaceSearch search(repository);
        QVERIFY(await(search.find(text, scope)).ok());
        QCOMPARE(repository.reads(), QStringList({path}));
    }

    void answersMustBeListsOfObjects_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("ok");
        QTest::newRow("list") << Json::parse(R"([{"id": "1", "title": "Amélia"}])") << true;
        QTest::newRow("object") << Json::parse(R"({"id": "1"})") << false;
        QTest::newRow("list of texts") << Json::parse(R"(["Amélia"])") << false;
        // A null answer counts as a failure, not as an empty list.
        QTest::newRow("null") << Json() << false;
    }
    void answersMustBeListsOfObjects()
    {
        QFETCH(Json, answer);
        QFETCH(bool, ok);
        ScriptedRepository repository;
        // The path comes from the function under test, so the scripted reply fits the request
        // whatever its format; paths() checks the format itself.
        const QString path = WorkspaceSearch::path(u"ame"_qs, u"clients"_qs);
        repository.answer(path, answer);
        WorkspaceSearch search(repository);
        QCOMPARE(await(search.find(u"ame"_qs, u"clients"_qs)).ok(), ok);
    }

    void normalizing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("accents and case") << u"  Períodos Contabilísticos "_qs << u"periodos contabilisticos"_qs;
        QTest::newRow("every letter") << u"ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇ"_qs << u"aaaaaeeeeiiiiooooouuuuc"_qs;
        // Only the accents listed in the row above are removed. "Ñ" becomes lower case but keeps
        // its tilde, while "ú" turns into "u", so stripping all diacritics would break this row.
        QTest::newRow("others kept") << u"Ñandú"_qs << u"ñandu"_qs;
    }
    void normalizing()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(normalizeSearchText(text), normalized);
    }

    void areaMatching_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("plain") << u"Clientes"_qs << u"clientes"_qs << true;
        QTest::newRow("accent typed away") << u"Períodos contabilísticos"_qs << u"periodos"_qs << true;
        // Both sides are normalized: the title has no cedilla here, the typed text has one, and
        // they still match.
        QTest::newRow("accent typed in") << u"Cobrancas"_qs << u"cobranças"_qs << true;
        // Two blanks normalize to an empty text, which every title contains.
        QTest::newRow("empty matches all") << u"Clientes"_qs << u"  "_qs << true;
        QTest::newRow("no match") << u"Clientes"_qs << u"carteira"_qs << false;
    }
    void areaMatching()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(areaTitleMatches(title, text), matches);
    }

    void resultRows_data()
    {
        QTest::addColumn<Json>("result");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        // A path in the result wins over the searched scope, so "businesses" is kept although the
        // scope is "clients".
        QTest::newRow("complete") << Json::parse(R"({"id": "c1", "title": "Amélia Cossa", "subtitle": "CLI-1 · 110",
                                                     "path": "businesses"})")
                                  << u"Amélia Cossa"_qs << u"CLI-1 · 110"_qs << u"businesses"_qs << u"c1"_qs;
        // "name" goes before "client_name", so the title is "Rui" and not "x". With no subtitle or
        // path, the row shows the id as its reference and opens the scope.
        QTest::newRow("name next") << Json::parse(R"({"id": "c2", "name": "Rui", "client_name": "x"})") << u"Rui"_qs
                                   << u"Referência: c2"_qs << u"clients"_qs << u"c2"_qs;
        // A title of blanks counts as missing, and the next name is tried.
        QTest::newRow("client name, blank title") << Json::parse(R"({"id": "c3", "title": " ", "client_name": "Ana"})")
                                                  << u"Ana"_qs << u"Referência: c3"_qs << u"clients"_qs << u"c3"_qs;
        // A numeric id is turned into text for both the subtitle and the query.
        QTest::newRow("reference") << Json::parse(R"({"id": 9, "reference": "PC-9"})") << u"PC-9"_qs
                                   << u"Referência: 9"_qs << u"clients"_qs << u"9"_qs;
        // With no name or reference at all, the id also serves as the title.
        QTest::newRow("only an id") << Json::parse(R"({"id": 42})") << u"42"_qs << u"Referência: 42"_qs
                                    << u"clients"_qs << u"42"_qs;
        QTest::newRow("no id: the typed text") << Json::parse(R"({"title": "Sem id"})") << u"Sem id"_qs
                                               << u"Referência: "_qs << u"clients"_qs << u"amelia"_qs;
    }
    void resultRows()
    {
        QFETCH(Json, result);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, path);
        QFETCH(QString, query);
        // Scope and typed text are the same for every row. They show up only as fallbacks, the
        // text trimmed from "  amelia " to "amelia".
        const SearchResultView view = searchResultView(result, u"clients"_qs, u"  amelia "_qs);
        QCOMPARE(view.title, title);
        QCOMPARE(view.subtitle, subtitle);
        QCOMPARE(view.path, path);
        QCOMPARE(view.query, query);
    }
};

QTEST_GUILESS_MAIN(WorkspaceSearchTest)
#include "workspace_search_test.moc"
