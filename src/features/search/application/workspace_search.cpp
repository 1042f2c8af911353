/*
 * Turns typed text into a request path, awaits the repository's answer as a list of objects, and
 * maps such an object to what a row shows. find() gets its path from path(); matching an area's
 * title needs no request and compares normalised texts. No state is kept between calls.
 */
#include "features/search/application/workspace_search.h"

#include "core/api/repository.h"
#include "core/domain/json_reading.h"
#include "features/credit/application/answer_shapes.h"

#include <QUrl>

namespace {

// Form encoding of a query value: UTF-8, percent escapes, a blank as "+".
QString formEncoded(const QString &text)
{
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
    // A typed plus is already "%2B" here, so only blanks become plus signs: "a+b c" gives
    // "a%2Bb+c".
    encoded.replace(QLatin1String("%20"), QLatin1String("+"));
    return encoded;
}

} // namespace

QString WorkspaceSearch::path(const QString &text, const QString &scope)
{
    return QStringLiteral("/search?limit=%1&scope=").arg(resultLimit) + scope + QStringLiteral("&q=")
        + formEncoded(text);
}

QCoro::Task<std::vector<Json>> WorkspaceSearch::find(QString text, QString scope)
{
    const Json answer = co_await m_repository.get(path(text, scope));
    co_return requireObjectList(answer);
}

QString normalizeSearchText(const QString &text)
{
    // The two tables pair by position and must stay equally long: "é" at index 5 becomes the "e"
    // at index 5. They hold lower-case letters only, so the text is lowered first.
    static const QString accented = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüç");
    static const QString plain = QStringLiteral("aaaaaeeeeiiiiooooouuuuc");
    QString normalized = text.toLower().trimmed();
    for (QChar &character : normalized) {
        const qsizetype at = accented.indexOf(character);
        if (at >= 0)
            character = plain.at(at);
    }
    return normalized;
}

bool areaTitleMatches(const QString &title, const QString &text)
{
    const QString wanted = normalizeSearchText(text);
    return wanted.isEmpty() || normalizeSearchText(title).contains(wanted);
}

SearchResultView searchResultView(const Json &result, const QString &scope, const QString &typedText)
{
    SearchResultView view;
    const QString id = readValueText(fieldOf(result, "id"));
    for (const char *key : {"title", "name", "client_name", "reference"}) {
        if (const std::optional<QString> text = readPresentText(result, key)) {
            view.title = *text;
            break;
        }
    }
    // Also covers a title key that is present but empty: the loop stops there, and the id takes
    // its place.
    if (view.title.isEmpty())
        view.title = id;
    view.subtitle = readPresentText(result, "subtitle").value_or(QStringLiteral("Referência: ") + id);
    view.path = readPresentText(result, "path").value_or(scope);
    view.query = id.isEmpty() ? typedText.trimmed() : id;
    return view;
}
