/*
 * Reads the download catalogue with a single GET and keeps the objects of the returned list.
 * Failures before or during the exchange throw, while an HTTP status other than 200 gives an empty
 * list, so callers can tell an unreachable host from one with nothing to offer.
 */
#include "features/updates/infrastructure/tovira_catalogue.h"

#include "core/api/reply_deadline.h"
#include "core/domain/errors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace {

const QString kUnreachable = QStringLiteral("Não foi possível consultar as actualizações.");

} // namespace

// Keeps the scheme, host and port, and replaces whatever path, query or fragment the host came
// with.
QUrl catalogueAddress(const QUrl &host)
{
    QUrl address = host.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    address.setPath(QStringLiteral("/api/v1/downloads"));
    return address;
}

// Takes the source by value, so the coroutine owns its copy across the wait.
QCoro::Task<std::vector<Json>> toviraCatalogue(CatalogueSource source)
{
    if (source.host.scheme() != QLatin1String("https") || source.host.host().isEmpty())
        throw ApiFailure(kUnreachable, 0);   // never read the catalogue in the clear

    auto network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(catalogueAddress(source.host));
    // Qt 6 follows redirects by default; handled manually, a 302 arrives as a plain status and
    // ends as no entries.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setSslConfiguration(source.tls ? *source.tls : QSslConfiguration::defaultConfiguration());
    // Declared after the manager and so destroyed before it, which keeps the manager from deleting
    // its child reply a second time.
    std::unique_ptr<QNetworkReply> reply(network->get(request));
    const bool timedOut = !co_await finishedBeforeDeadline(reply.get(), source.timeout);
    if (timedOut)
        throw ApiFailure(kUnreachable, 0);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw ApiFailure(kUnreachable, 0);   // no answer at all
    if (status.toInt() != 200)
        co_return std::vector<Json>{};
    const QByteArray body = reply->readAll();
    Json decoded;
    try {
        decoded = Json::parse(body.constData(), body.constData() + body.size());
    } catch (const Json::exception &) {
        throw FormatError(QStringLiteral("Resposta inválida do catálogo de actualizações."));
    }
    std::vector<Json> entries;
    if (!decoded.is_array())
        co_return entries;
    for (const Json &element : decoded) {
        if (element.is_object())
            entries.push_back(element);
    }
    co_return entries;
}
