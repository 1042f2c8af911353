/*
 * Pins the rules behind the settings screen without building the screen: which categories a route
 * offers, what the search finds, which categories get a change dot, which changes count as
 * critical and how values read in a summary. Most tests are tables: the _data slot adds the rows,
 * and the slot of the same name runs once per row and compares one result. The rules work on the
 * shared schema behind settingsCategories(), so an edit to a title, a label or the order of
 * categories can fail rows here although no rule has changed.
 */
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/screen/settings_change_rules.h"
#include "features/settings/presentation/screen/settings_review_dialog.h"
#include "features/settings/presentation/screen/settings_screen_rules.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order it is given, so a comparison checks the order of the categories as well as their
// presence.
QStringList titlesOf(const std::vector<const SettingsCategory *> &categories)
{
    QStringList titles;
    for (const SettingsCategory *category : categories)
        titles << category->title;
    return titles;
}

// Narrows by route first and by query second. A word from the other route's categories therefore
// finds nothing: "marca" gives identity on the institutional route and an empty list on the
// general one.
QStringList matchingIds(bool generalSettings, const QString &query)
{
    QStringList ids;
    for (const SettingsCategory *category : availableCategories(generalSettings)) {
        if (categoryMatches(*category, query))
            ids << category->id;
    }
    return ids;
}

// Goes through the categories of both routes, so one call can return institution and appearance
// together. The result follows the schema, not the order of the changed keys.
QStringList categoriesWithDots(const QStringList &changedKeys)
{
    QStringList ids;
    for (const SettingsCategory &category : settingsCategories()) {
        if (categoryHasChanges(category, changedKeys))
            ids << category.id;
    }
    return ids;
}

} // namespace

class SettingsScreenRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // True stands for the general route with its five categories, false for the institutional one
    // with its six.
    void categoriesByRoute_data()
    {
        QTest::addColumn<bool>("generalSettings");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("general preferences")
            << true
            << QStringList{u"Segurança e acesso"_s, u"Personalização"_s, u"Notificações e comunicação"_s, u"Dados e integrações"_s,
                           u"Preferências regionais"_s};
        QTest::newRow("institutional configuration")
            << false
            << QStringList{u"Dados institucionais"_s, u"Identidade e documentos"_s, u"Configurações de crédito"_s,
                           u"Fluxos e aprovações"_s, u"Numeração e documentos"_s, u"Financeiro"_s};
    }
    void categoriesByRoute()
    {
        QFETCH(bool, generalSettings);
        QFETCH(QStringList, titles);
        QCOMPARE(titlesOf(availableCategories(generalSettings)), titles);
        // The comparison above already excludes this title. Checking it apart keeps the rule in
        // force when someone edits the expected lists.
        QVERIFY(!titlesOf(availableCategories(generalSettings)).contains(QStringLiteral("Utilizadores e permissões")));
    }

    // A remembered category is shown when the route offers it; otherwise the route's first one
    // takes its place, security or institution. The same "institution" thus gives security on the
    // general route and institution again on its own.
    void shownCategory_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("generalSettings");
        QTest::addColumn<QString>("shown");
        QTest::newRow("institutional choice on the general route") << u"institution"_s << true << u"security"_s;
        QTest::newRow("the same choice back on its route") << u"institution"_s << false << u"institution"_s;
        QTest::newRow("a later institutional category") << u"finance"_s << false << u"finance"_s;
        QTest::newRow("a general category on its route") << u"regional"_s << true << u"regional"_s;
        QTest::newRow("a general category on the institutional route") << u"appearance"_s << false << u"institution"_s;
        QTest::newRow("users is never shown") << u"users"_s << false << u"institution"_s;
        QTest::newRow("an unknown id") << u"nothing"_s << true << u"security"_s;
    }
    void shownCategory()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, generalSettings);
        QFETCH(QString, shown);
        QCOMPARE(shownCategoryId(remembered, generalSettings), shown);
    }

    // A query is compared without regard to case or outer blanks, so "MARCA " finds what "marca"
    // finds. The rows with hits cover titles, category descriptions, section titles and field
    // labels; the empty results mark what the search leaves out.
    void searchMatches_data()
    {
        QTest::addColumn<bool>("generalSettings");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        const QStringList institutional{u"institution"_s, u"identity"_s, u"credit"_s, u"workflow"_s, u"numbering"_s, u"finance"_s};
        QTest::newRow("empty query lists everything") << false << u""_s << institutional;
        QTest::newRow("blanks alone list everything") << false << u"   "_s << institutional;
        QTest::newRow("a section title") << false << u"marca"_s << QStringList{u"identity"_s};
        QTest::newRow("capitals with a trailing blank") << false << u"MARCA "_s << QStringList{u"identity"_s};
        QTest::newRow("a field label") << false << u"nome comercial"_s << QStringList{u"institution"_s};
        // The title "Configurações de crédito" holds only the plural, which does not contain this
        // word, so the title cannot be what matches.
        QTest::newRow("a category description, accented") << false << u"configuração"_s << QStringList{u"credit"_s};
        // The same word without cedilla and tilde finds nothing: no folding.
        QTest::newRow("accents are not folded") << false << u"configuracao"_s << QStringList{};
        // Section descriptions are not searched ("Configuração comum ..." of finance).
        QTest::newRow("section descriptions are not searched") << false << u"configuração comum"_s << QStringList{};
        // Hints and keys are not searched.
        QTest::newRow("a hint is not searched") << false << u"9 dígitos"_s << QStringList{};
        // The key is tradeName. Since case is ignored, this spelling would find institution if
        // keys were searched.
        QTest::newRow("a key is not searched") << false << u"tradename"_s << QStringList{};
        QTest::newRow("text found nowhere") << false << u"xilofone"_s << QStringList{};
        QTest::newRow("a general category title") << true << u"regionais"_s << QStringList{u"regional"_s};
        QTest::newRow("institutional words on the general route") << true << u"marca"_s << QStringList{};
    }
    void searchMatches()
    {
        QFETCH(bool, generalSettings);
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QCOMPARE(matchingIds(generalSettings, query), ids);
    }

    // A category gets a dot when at least one of its own fields is among the changed keys.
    void changeDots_data()
    {
        QTest::addColumn<QStringList>("changedKeys");
        QTest::addColumn<QStringList>("categories");
        // The key is taken from the schema instead of being spelled out, so renaming the field
        // leaves this row valid.
        const SettingsCategory *finance = findSettingsCategory(QStringLiteral("finance"));
        // Must come before the front() calls, which are undefined on an empty list. A failure ends
        // the slot here, before any row is added.
        QVERIFY(finance && !finance->sections.empty() && !finance->sections.front().fields.empty());
        const QString financeKey = finance->sections.front().fields.front().key;
        QTest::newRow("nothing changed") << QStringList{} << QStringList{};
        QTest::newRow("one field of Financeiro") << QStringList{financeKey} << QStringList{u"finance"_s};
        QTest::newRow("the trade name") << QStringList{u"tradeName"_s} << QStringList{u"institution"_s};
        QTest::newRow("two categories") << QStringList{u"tradeName"_s, u"primaryColor"_s}
                                        << QStringList{u"institution"_s, u"appearance"_s};
        // Structured lists belong to no category.
        QTest::newRow("a structured list") << QStringList{u"branches"_s, u"assets"_s} << QStringList{};
    }
    void changeDots()
    {
        QFETCH(QStringList, changedKeys);
        QFETCH(QStringList, categories);
        QCOMPARE(categoriesWithDots(changedKeys), categories);
    }

    // 999 and 1000 pin the boundary from both sides: the column starts at exactly 1000, that width
    // included.
    void navigatorColumnFromAThousand_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("column");
        QTest::newRow("999 stacks the navigator") << 999 << false;
        QTest::newRow("1000 puts it beside") << 1000 << true;
        QTest::newRow("narrow") << 400 << false;
        QTest::newRow("wide") << 1600 << true;
    }
    void navigatorColumnFromAThousand()
    {
        QFETCH(int, width);
        QFETCH(bool, column);
        QCOMPARE(navigatorBesideContent(width), column);
    }

    // A change is critical in one of two ways: its key is in criticalStructuredKeys(), or it is a
    // field of a category marked critical, as maximumCredit is in credit. An unknown key is not
    // critical.
    void criticalChanges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("critical");
        // Rows come from the list itself, so a structured key added there is covered without an
        // edit here.
        for (const QString &key : criticalStructuredKeys())
            QTest::newRow(qPrintable(QStringLiteral("structured ") + key)) << key << true;
        // These must stay out of criticalStructuredKeys(); a key in both places would get two rows
        // that contradict each other, and one would fail.
        for (const char *key : {"assets", "branches", "signers", "templates", "messages"})
            QTest::newRow(qPrintable(QStringLiteral("structured ") + QLatin1String(key))) << QString::fromLatin1(key)
                                                                                           << false;
        QTest::newRow("a field of credit") << u"maximumCredit"_s << true;
        QTest::newRow("a field of institution") << u"tradeName"_s << false;
        QTest::newRow("a field of appearance") << u"primaryColor"_s << false;
        QTest::newRow("an unknown key") << u"somethingElse"_s << false;
    }
    void criticalChanges()
    {
        QFETCH(QString, key);
        QFETCH(bool, critical);
        QCOMPARE(isCriticalChange(key), critical);
        // The trade name alone is not critical, so the answer for the pair depends on `key`: true
        // with maximumCredit, false with primaryColor. One critical change is enough for the whole
        // set.
        QCOMPARE(hasCriticalChange({QStringLiteral("tradeName"), key}), critical);
    }

    // Walks the schema, so a new field or category is checked without a new row. The equality
    // works both ways: a missing critical mark fails, and so does one too many.
    void criticalCategoryFieldsAreCritical()
    {
        // Every field of every critical category, and nothing else.
        for (const SettingsCategory &category : settingsCategories()) {
            for (const SettingsSection &section : category.sections) {
                for (const SettingField &field : section.fields)
                    QVERIFY2(isCriticalChange(field.key) == category.critical, qPrintable(field.key));
            }
        }
    }

    // With several invalid keys the category that stands first in the schema is the answer. No
    // category at all is a valid answer too.
    void firstInvalidCategoryInSchemaOrder_data()
    {
        QTest::addColumn<QStringList>("invalidKeys");
        QTest::addColumn<QString>("category");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("institution") << QStringList{u"tradeName"_s} << u"institution"_s;
        // Schema order wins over the order of the messages.
        QTest::newRow("credit before regional") << QStringList{u"currency"_s, u"maximumCredit"_s} << u"credit"_s;
        QTest::newRow("no field") << QStringList{u"branches"_s} << QString();
    }
    void firstInvalidCategoryInSchemaOrder()
    {
        QFETCH(QStringList, invalidKeys);
        QFETCH(QString, category);
        std::vector<SettingMessage> errors;
        // Errors keep the order of the keys, so the row with currency ahead of maximumCredit
        // really presents them out of schema order. The message text is the same throughout and
        // plays no part in the result.
        for (const QString &key : invalidKeys)
            errors.push_back({key, QStringLiteral("Campo obrigatório.")});
        const SettingsCategory *first = firstInvalidCategory(errors);
        // A null result is turned into an empty id. It stands for no errors as well as for errors
        // whose keys belong to no category, such as branches.
        QCOMPARE(first ? first->id : QString(), category);
    }

    // The form depends on the JSON type: a list gives its count and its JSON, a map a fixed
    // sentence, a text its characters without quotes. Numbers, booleans and null appear as JSON
    // writes them, so 1500.5 gets no second decimal.
    void summaryValues_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("text");
        // Two short rows, whose JSON stays well below the 180 characters at which lists are cut.
        const Json branches = Json::array({Json::object({{"code", "NPL"}, {"name", "Nampula"}}),
                                           Json::object({{"code", "BRA"}, {"name", "Beira"}})});
        QTest::newRow("a short list: its count and its whole JSON")
            << branches << QStringLiteral("2 registos · ") + QString::fromStdString(branches.dump());
        QTest::newRow("an empty list") << Json::array() << QStringLiteral("0 registos · []");
        QTest::newRow("a map") << Json::object({{"logo", nullptr}})
                               << QStringLiteral("Configuração estruturada actualizada");
        QTest::newRow("a text") << Json("Caixa Norte") << QStringLiteral("Caixa Norte");
        QTest::newRow("true") << Json(true) << QStringLiteral("true");
        QTest::newRow("false") << Json(false) << QStringLiteral("false");
        QTest::newRow("a whole number") << Json(750000) << QStringLiteral("750000");
        QTest::newRow("money as stored") << Json(1500.5) << QStringLiteral("1500.5");
        QTest::newRow("absent") << Json() << QStringLiteral("null");
    }
    void summaryValues()
    {
        QFETCH(Json, value);
        QFETCH(QString, text);
        QCOMPARE(settingSummaryValue(value), text);
    }

    // Only the JSON is cut; the count in front still gives all 20 rows, and no ellipsis marks the
    // cut.
    void longListsShowTheirFirst180Characters()
    {
        Json rows = Json::array();
        for (int i = 0; i < 20; ++i)
            rows.push_back(Json::object({{"code", "AG" + std::to_string(i)}, {"name", "Agência de Maputo"}}));
        // The 180 are counted in QString characters. The "ê" in each name is one character here
        // but two bytes in the dumped UTF-8, so a cut by bytes would come out shorter.
        const QString json = QString::fromStdString(rows.dump());
        // Guards the test itself: with a shorter list left(180) would return everything and the
        // cut would go untested.
        QVERIFY(json.size() > 180);
        QCOMPARE(settingSummaryValue(rows), QStringLiteral("20 registos · ") + json.left(180));
    }

    // The flag chooses the sentence and the count only fills it in, with no singular form for 1.
    void changesBadge_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("clean") << false << 0 << u"Todas as alterações guardadas"_s;
        QTest::newRow("one change keeps the plural") << true << 1 << u"1 alterações não guardadas"_s;
        QTest::newRow("three") << true << 3 << u"3 alterações não guardadas"_s;
    }
    void changesBadge()
    {
        QFETCH(bool, dirty);
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(changesBadgeText(dirty, count), text);
    }

    // Text that fits comes back unchanged; longer text is cut and ends in an ellipsis.
    void reviewValuesStayWithinThreeLines()
    {
        const QFont font = QApplication::font();
        const QFontMetrics metrics(font);
        // The width is measured in the font in use, so the result does not hang on the platform's
        // fonts. A line takes about four words: two fit easily, while 40 are far beyond three
        // lines.
        const int width = metrics.horizontalAdvance(QStringLiteral("palavra ")) * 4;
        const QString shortText = QStringLiteral("palavra palavra");
        QCOMPARE(textWithinLines(shortText, font, width, 3), shortText);
        const QString longText = QStringLiteral("palavra ").repeated(40).trimmed();
        const QString cut = textWithinLines(longText, font, width, 3);
        QVERIFY(cut.endsWith(QStringLiteral("…")));
        QVERIFY(cut.size() < longText.size());
        // Without its last character, the ellipsis, the cut text must be an unaltered beginning of
        // the original.
        QVERIFY(longText.startsWith(cut.chopped(1)));
    }
};

// Creates a QApplication, which the font and its metrics need.
QTEST_MAIN(SettingsScreenRulesTest)
#include "settings_screen_rules_test.moc"
