#include "doc/rich_text.h"

#include "core/domain/errors.h"

#include <QRegularExpression>

namespace doc {

namespace {

struct RunStyle
{
    int bold = 0;
    int italic = 0;
    std::vector<QColor> colors;
};

[[noreturn]] void malformed(const QString &what)
{
    throw ArgumentError(QStringLiteral("marcação de texto inválida: ") + what);
}

// Reads a run of template text in one pass: entities are decoded and %1..%9
// replaced by their values, which are copied as they are, so a value holding
// "&lt;" or "%2" prints exactly as given.
QString expandText(const QString &text, const QStringList &values)
{
    QString expanded;
    expanded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < text.size() && text.at(i + 1) >= u'1' && text.at(i + 1) <= u'9') {
            const int index = text.at(i + 1).digitValue() - 1;
            if (index >= values.size())
                malformed(QStringLiteral("falta o valor %") + text.at(i + 1));
            expanded += values.at(index);
            ++i;
        } else if (c == u'&') {
            const qsizetype end = text.indexOf(u';', i);
            const QString name = end < 0 ? QString() : text.mid(i + 1, end - i - 1);
            if (name == u"lt")
                expanded += u'<';
            else if (name == u"gt")
                expanded += u'>';
            else if (name == u"amp")
                expanded += u'&';
            else if (name == u"quot")
                expanded += u'"';
            else if (name == u"#37")
                expanded += u'%';
            else
                malformed(QStringLiteral("entidade desconhecida"));
            i = end;
        } else {
            expanded += c;
        }
    }
    return expanded;
}

} // namespace

RichText RichText::plain(const QString &text)
{
    RichText rich;
    rich.append({text, false, false, std::nullopt});
    return rich;
}

RichText &RichText::append(TextRun run)
{
    if (run.text.isEmpty())
        return *this;
    if (!m_runs.empty()) {
        TextRun &last = m_runs.back();
        if (last.bold == run.bold && last.italic == run.italic && last.color == run.color) {
            last.text += run.text;
            return *this;
        }
    }
    m_runs.push_back(std::move(run));
    return *this;
}

QString RichText::toPlainText() const
{
    QString text;
    for (const TextRun &run : m_runs)
        text += run.text;
    return text;
}

RichText RichText::fromMarkup(const QString &markup, const QStringList &values)
{
    static const QRegularExpression fontTag(QStringLiteral(R"re(^font\s+color\s*=\s*"#([0-9A-Fa-f]{6})"$)re"));
    RichText rich;
    RunStyle style;
    std::vector<QString> open;
    const auto appendText = [&](const QString &raw) {
        TextRun run{expandText(raw, values), style.bold > 0, style.italic > 0,
                    style.colors.empty() ? std::nullopt : std::optional<QColor>(style.colors.back())};
        rich.append(std::move(run));
    };
    qsizetype i = 0;
    while (i < markup.size()) {
        const qsizetype tagStart = markup.indexOf(u'<', i);
        if (tagStart < 0) {
            appendText(markup.mid(i));
            break;
        }
        appendText(markup.mid(i, tagStart - i));
        const qsizetype tagEnd = markup.indexOf(u'>', tagStart);
        if (tagEnd < 0)
            malformed(QStringLiteral("etiqueta por fechar"));
        const QString tag = markup.mid(tagStart + 1, tagEnd - tagStart - 1).trimmed();
        i = tagEnd + 1;
        if (tag == u"br/" || tag == u"br" || tag == u"br /") {
            rich.append({QStringLiteral("\n"), style.bold > 0, style.italic > 0,
                         style.colors.empty() ? std::nullopt : std::optional<QColor>(style.colors.back())});
            continue;
        }
        if (tag.startsWith(u'/')) {
            const QString name = tag.mid(1).trimmed();
            if (open.empty() || open.back() != name)
                malformed(QStringLiteral("etiqueta fechada fora de ordem"));
            open.pop_back();
            if (name == u"b")
                --style.bold;
            else if (name == u"i")
                --style.italic;
            else
                style.colors.pop_back();
            continue;
        }
        if (tag == u"b") {
            ++style.bold;
            open.push_back(tag);
        } else if (tag == u"i") {
            ++style.italic;
            open.push_back(tag);
        } else if (const QRegularExpressionMatch match = fontTag.match(tag); match.hasMatch()) {
            style.colors.push_back(QColor(u'#' + match.captured(1)));
            open.push_back(QStringLiteral("font"));
        } else {
            malformed(QStringLiteral("etiqueta desconhecida"));
        }
    }
    if (!open.empty())
        malformed(QStringLiteral("etiqueta por fechar"));
    return rich;
}

QString escapeMarkup(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<': escaped += QStringLiteral("&lt;"); break;
        case u'>': escaped += QStringLiteral("&gt;"); break;
        case u'&': escaped += QStringLiteral("&amp;"); break;
        case u'"': escaped += QStringLiteral("&quot;"); break;
        case u'%': escaped += QStringLiteral("&#37;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

} // namespace doc
