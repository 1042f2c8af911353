#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <functional>

// A plain-HTTP stand-in for the authentication service on loopback, for
// answers the real server cannot easily be made to give (outages, odd
// statuses, a connection dropped mid-call). Records every request.
class ScriptedAuthServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QString path;    // with its query
        QMap<QByteArray, QByteArray> headers;   // names in lower case
        QByteArray body;

        Json json() const;
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
        // Close the connection without answering.
        bool drop = false;
        // Never answer (a time-out on the client's side).
        bool hang = false;

        static Answer json(int status, const Json &value);
    };

    using Handler = std::function<Answer(const Request &)>;

    ScriptedAuthServer();

    // Base address to hand to the client as the service's address.
    QUrl url() const;

    // Answers requests whose path (without query) is `path` and method is
    // `method`; the latest handler for a route wins. Unknown routes get 404.
    void on(const QByteArray &method, const QString &path, Handler handler);

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QMap<QString, Handler> m_handlers;
    QList<Request> m_requests;
};

// A token answer of the service for a user, ending `expiresIn` seconds after
// `issuedAt` (seconds since 1970).
Json tokenAnswer(const QString &accessToken, const QString &refreshToken, qint64 issuedAt, qint64 expiresIn,
                 const QString &userId = QStringLiteral("7f1c9a52-3c1e-4d3b-9d0a-0c7e5c1b2a10"),
                 const QString &email = QStringLiteral("gestor@caixa.co.mz"));
