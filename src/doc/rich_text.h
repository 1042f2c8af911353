#pragma once

#include "doc/styles.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Text with bold, italic and coloured runs. The markup is the program's own
// template; data goes in only through the placeholders %1..%9, which are
// filled after the template is parsed, so a value can never open a tag.
namespace doc {

struct TextRun
{
    QString text;
    bool bold = false;
    bool italic = false;
    std::optional<QColor> color;   // none: the paragraph's colour
};

class RichText
{
public:
    RichText() = default;

    // Parses `markup`: <b>…</b>, <i>…</i>, <font color="#RRGGBB">…</font>,
    // <br/>, and the entities &lt; &gt; &amp; &quot; &#37;. Every %n is replaced by
    // values[n - 1] taken literally. A malformed template is a programming
    // fault and throws ArgumentError.
    static RichText fromMarkup(const QString &markup, const QStringList &values = {});

    static RichText plain(const QString &text);

    RichText &append(TextRun run);

    const std::vector<TextRun> &runs() const { return m_runs; }
    QString toPlainText() const;

private:
    std::vector<TextRun> m_runs;
};

// `text` with the characters of the markup written as entities, for callers
// that put a value into a template by hand.
QString escapeMarkup(const QString &text);

} // namespace doc
