/*
 * Replaces {name} placeholders in one left-to-right pass and copies everything else through,
 * including unknown names and the braces of style rules. Inserted values are not scanned again, so
 * a placeholder inside a value stays as text.
 */
#include "app/theme/style_template.h"

QString fillStyleTemplate(const QString &templateText, const QHash<QString, QString> &values)
{
    QString result;
    result.reserve(templateText.size() + templateText.size() / 2);
    qsizetype at = 0;
    while (at < templateText.size()) {
        const qsizetype open = templateText.indexOf(u'{', at);
        if (open < 0) {
            result += QStringView(templateText).mid(at);
            break;
        }
        const qsizetype close = templateText.indexOf(u'}', open + 1);
        const QString name = close > open ? templateText.mid(open + 1, close - open - 1) : QString();
        const bool isPlaceholder = close > open && !name.isEmpty()
                                   && std::all_of(name.begin(), name.end(), [](QChar c) {
                                          return c.isLetterOrNumber() || c == u'_';
                                      });
        if (isPlaceholder && values.contains(name)) {
            result += QStringView(templateText).mid(at, open - at);
            result += values.value(name);
            at = close + 1;
        } else {
            // Only the text up to and including the brace is consumed. In "{ color: {text}; }" the
            // outer brace fails the name test because of the space, and the search then still
            // finds {text}.
            result += QStringView(templateText).mid(at, open - at + 1);
            at = open + 1;
        }
    }
    return result;
}
