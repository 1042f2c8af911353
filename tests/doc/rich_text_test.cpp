/*
 * Checks how markup templates become runs of formatted text. The first test compares parsed runs
 * with expected ones after described has turned both into strings, which makes a mismatch
 * readable. The second sends text through escapeMarkup and back, and the third feeds in templates
 * that must raise ArgumentError.
 */
#include "doc/rich_text.h"

#include "core/domain/errors.h"

#include <QTest>

using namespace doc;

// Has to stand at global scope and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(std::vector<TextRun>)

namespace {

TextRun run(const QString &text, bool bold = false, bool italic = false, std::optional<QColor> color = std::nullopt)
{
    return {text, bold, italic, color};
}

// Writes each run in brackets with its marks before the text, for example "[b:#263238:Mutuante:][
// Caixa]". The four arguments are filled in a single pass, so a "%1" inside a run's text stays as
// it is.
QString described(const std::vector<TextRun> &runs)
{
    QStringList parts;
    for (const TextRun &r : runs)
        parts.append(QStringLiteral("[%1%2%3%4]")
                         .arg(r.bold ? u"b:" : u"", r.italic ? u"i:" : u"", r.color ? r.color->name() + u':' : QString(), r.text));
    return parts.join(QString());
}

} // namespace

class RichTextTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesTheTemplateAndKeepsValuesLiteral_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<std::vector<TextRun>>("runs");

        const QColor ink(0x26, 0x32, 0x38);
        QTest::newRow("plain") << QStringLiteral("Maputo") << QStringList() << std::vector{run(QStringLiteral("Maputo"))};
        QTest::newRow("bold label and value")
            << QStringLiteral("<font color=\"#263238\"><b>Mutuante:</b></font> %1") << QStringList{QStringLiteral("Caixa")}
            << std::vector{run(QStringLiteral("Mutuante:"), true, false, ink), run(QStringLiteral(" Caixa"))};
        // The value closes and reopens a bold tag, yet one bold run comes out: tags are recognised
        // in the template alone.
        QTest::newRow("a value with tags prints them")
            << QStringLiteral("<b>%1</b>") << QStringList{QStringLiteral("<i>x</i></b><b>")}
            << std::vector{run(QStringLiteral("<i>x</i></b><b>"), true)};
        QTest::newRow("a value with entities prints them as written")
            << QStringLiteral("%1") << QStringList{QStringLiteral("&lt;b&gt; &amp;")}
            << std::vector{run(QStringLiteral("&lt;b&gt; &amp;"))};
        // Placeholders are replaced in one pass. The "%2" that arrives as the first value stays,
        // while the template's own "%2" becomes "B".
        QTest::newRow("a value with a placeholder is not filled again")
            << QStringLiteral("%1 e %2") << QStringList{QStringLiteral("%2"), QStringLiteral("B")}
            << std::vector{run(QStringLiteral("%2 e B"))};
        // The entity for the percent sign produces a literal "%1". Were it read as a placeholder,
        // the empty value list would make the template fail.
        QTest::newRow("entities of the template")
            << QStringLiteral("1 &lt; 2 &amp;&amp; &quot;sim&quot; &#37;1") << QStringList()
            << std::vector{run(QStringLiteral("1 < 2 && \"sim\" %1"))};
        // The break becomes a newline inside the bold run, and a new run starts where italic is
        // added.
        QTest::newRow("line break and nested italic")
            << QStringLiteral("<b>A<br/><i>B</i></b>") << QStringList()
            << std::vector{run(QStringLiteral("A\n"), true), run(QStringLiteral("B"), true, true)};
    }

    void parsesTheTemplateAndKeepsValuesLiteral()
    {
        QFETCH(QString, markup);
        QFETCH(QStringList, values);
        QFETCH(std::vector<TextRun>, runs);
        QCOMPARE(described(RichText::fromMarkup(markup, values).runs()), described(runs));
    }

    void escapedTextReadsBackUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("tags") << QStringLiteral("<b>negrito</b>");
        QTest::newRow("entity-like") << QStringLiteral("&amp; &lt;");
        // escapeMarkup has to cover the percent sign as well, since the value becomes part of a
        // template that is parsed without any values.
        QTest::newRow("placeholder-like") << QStringLiteral("100% %1 %9");
        QTest::newRow("quotes and accents") << QStringLiteral("\"Confissão de dívida\" — Nº 3");
    }

    void escapedTextReadsBackUnchanged()
    {
        QFETCH(QString, value);
        const RichText rich = RichText::fromMarkup(QStringLiteral("<b>Nome:</b> ") + escapeMarkup(value));
        QCOMPARE(rich.toPlainText(), QStringLiteral("Nome: ") + value);
        // The value follows the closing tag, so a bold last run would mean that its own tags had
        // taken effect.
        QCOMPARE(rich.runs().back().bold, false);
    }

    void malformedTemplatesAreRefused_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::newRow("unknown tag") << QStringLiteral("<script>x</script>");
        QTest::newRow("unclosed tag") << QStringLiteral("<b>x");
        QTest::newRow("crossed tags") << QStringLiteral("<b><i>x</b></i>");
        QTest::newRow("unknown entity") << QStringLiteral("&nbsp;");
        QTest::newRow("missing value") << QStringLiteral("%2");
        QTest::newRow("colour that is not hexadecimal") << QStringLiteral("<font color=\"red\">x</font>");
    }

    void malformedTemplatesAreRefused()
    {
        QFETCH(QString, markup);
        // One value is supplied, so "%2" is the placeholder without a value.
        QVERIFY_THROWS_EXCEPTION(ArgumentError, RichText::fromMarkup(markup, {QStringLiteral("a")}));
    }
};

QTEST_GUILESS_MAIN(RichTextTest)
#include "rich_text_test.moc"
