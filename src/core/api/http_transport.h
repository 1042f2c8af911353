#pragma once

#include "core/api/access_token_source.h"
#include "core/api/api_transport.h"
#include "core/api/tls_configuration.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Waits before a transient retry. Production sleeps on a timer; tests record
// the durations and return at once.
using RetryDelay = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

struct HttpTransportOptions
{
    // The whole answer must arrive within this time.
    std::chrono::milliseconds timeout = std::chrono::seconds(25);
    // Empty: a real timer.
    RetryDelay delay;
    // The certificate authorities trusted for the backend; verification is
    // never switched off. Default: the system's roots.
    TlsSettings tls;
};

// The only component that speaks HTTP to the institution's backend on behalf
// of the signed-in user: headers, time-out, retries of transient answers, the
// one token refresh after a 401, and the reading of answers and error bodies.
// Writes no log of its own. One network client, reused for every request.
class HttpTransport final : public ApiTransport
{
public:
    // `baseUrl` is the HTTPS REST address ending in "/v1"; every request goes
    // to it followed directly by the path. `session` is not owned and must
    // outlive the transport.
    HttpTransport(QString baseUrl, AccessTokenSource &session, HttpTransportOptions options = {});
    ~HttpTransport() override;

    QCoro::Task<Json> request(QString method, QString path, std::optional<Json> body = std::nullopt,
                              QString idempotencyKey = {},
                              std::optional<QString> expectedUser = std::nullopt) override;
    QCoro::Task<QByteArray> requestBytes(QString path) override;
    QCoro::Task<Json> requestPublic(QString method, QString path, Json body) override;
    void close() override;

private:
    struct Answer;
    struct Liveness;

    QCoro::Task<Json> send(QString method, QString path, std::optional<Json> body, QString idempotencyKey,
                           std::optional<QString> expectedUser, bool refreshed, int transientAttempt);
    QCoro::Task<QByteArray> fetchBytes(QString path, bool refreshed);
    QCoro::Task<Answer> exchange(QNetworkRequest request, QByteArray verb, QByteArray payload);
    QNetworkRequest baseRequest(const QString &path) const;
    QCoro::Task<> wait(std::chrono::milliseconds duration);
    static void validatePath(const QString &path);
    static Json sanitizeBody(const QString &path, const Json &body);

    QString m_baseUrl;
    AccessTokenSource &m_session;
    HttpTransportOptions m_options;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QSet<QNetworkReply *> m_inFlight;
    // Shared with every request in flight: a request that resumes after the
    // transport was closed or destroyed must not touch it.
    std::shared_ptr<Liveness> m_liveness;
};
