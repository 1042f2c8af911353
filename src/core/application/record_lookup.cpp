/*
 * Reads one page of a collection for the picker: pagePath builds the address with the search text
 * encoded, and find awaits that read and accepts the answer as a whole or not at all.
 */
#include "core/application/record_lookup.h"

#include "core/api/repository.h"
#include "core/domain/errors.h"

#include <QUrl>

namespace {

// Query-component encoding: blanks as "+", everything but the unreserved
// characters percent-encoded from UTF-8.
QString encodeQueryComponent(const QString &text)
{
    QByteArray encoded = QUrl::toPercentEncoding(text, "!*'()");
    // A literal percent sign is already %25 and a literal plus %2B, so this replaces only real
    // blanks: "a b+c" becomes "a+b%2Bc".
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

} // namespace

QString RecordLookup::pagePath(const QString &resource, const QString &direction, int offset, const QString &query,
                               const QString &sort)
{
    if (resource == QLatin1String("payment-accounts"))
        return QStringLiteral("/payment-accounts");
    return u'/' + resource + QStringLiteral("?limit=50&offset=") + QString::number(offset) + QStringLiteral("&q=")
        + encodeQueryComponent(query.trimmed()) + QStringLiteral("&sort=") + sort + QStringLiteral("&direction=")
        + direction;
}

QCoro::Task<std::vector<Json>> RecordLookup::find(QString resource, QString direction, int offset, QString query,
                                                  QString sort)
{
    const Json answer = co_await m_repository.get(pagePath(resource, direction, offset, query, sort));
    // An empty list passes and gives no records; one element that is no object refuses the whole
    // answer with status 0.
    const bool allObjects =
        answer.is_array() && std::all_of(answer.begin(), answer.end(), [](const Json &row) { return row.is_object(); });
    if (!allObjects)
        throw ApiFailure(QStringLiteral("A lista recebida do servidor não é válida."), 0);
    co_return std::vector<Json>(answer.begin(), answer.end());
}
