#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QString>
#include <vector>

class Repository;

// Finds records on the backend: GET "/search" with at most 12 results for
// one scope ("clients", "requests" or "contracts"), the text form-encoded
// (a blank becomes "+"). The answer must be a list of objects.
class WorkspaceSearch
{
public:
    // `repository` is not owned and must outlive every call.
    explicit WorkspaceSearch(Repository &repository) : m_repository(repository) {}

    QCoro::Task<std::vector<Json>> find(QString text, QString scope);

    // "/search?limit=12&scope=<scope>&q=<text>".
    static QString path(const QString &text, const QString &scope);

    static constexpr int resultLimit = 12;

private:
    Repository &m_repository;
};

// The text of a search compared without case, surrounding blanks or the
// Portuguese accents: "Períodos " → "periodos".
QString normalizeSearchText(const QString &text);

// Whether an area titled `title` matches the typed `text` (every area
// matches an empty text).
bool areaTitleMatches(const QString &title, const QString &text);

// What a result row shows and opens.
struct SearchResultView
{
    QString title;      // "title", "name", "client_name", "reference", else the id
    QString subtitle;   // "subtitle", else "Referência: " and the id
    QString path;       // the route to open: "path", else the scope
    QString query;      // the id, else the typed text (trimmed)
};

SearchResultView searchResultView(const Json &result, const QString &scope, const QString &typedText);
