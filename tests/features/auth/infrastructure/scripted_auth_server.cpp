/*
 * Implements a small HTTP server whose answers are chosen by the test. Incoming bytes are gathered
 * per socket until a request is complete, then it is parsed, recorded and matched by method and
 * path to a handler, whose answer is sent, withheld or replaced by a dropped connection.
 * Everything runs from Qt signals, so a test must keep its event loop turning while it waits.
 */
#include "scripted_auth_server.h"

#include <QTcpSocket>
#include <QUrlQuery>

Json ScriptedAuthServer::Request::json() const
{
    // Exceptions are off: a body that is not JSON gives a discarded value instead of throwing.
    return Json::parse(body.begin(), body.end(), nullptr, false);
}

ScriptedAuthServer::Answer ScriptedAuthServer::Answer::json(int status, const Json &value)
{
    return Answer{status, QByteArray::fromStdString(value.dump()), false, false};
}

ScriptedAuthServer::ScriptedAuthServer()
{
    // Port 0 lets the system pick a free port, which url() then reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Takes all waiting connections; a null pointer ends the loop.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QUrl ScriptedAuthServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void ScriptedAuthServer::on(const QByteArray &method, const QString &path, Handler handler)
{
    m_handlers.insert(QString::fromLatin1(method) + u' ' + path, std::move(handler));
}

QList<ScriptedAuthServer::Request> ScriptedAuthServer::requestsTo(const QString &path) const
{
    QList<Request> found;
    for (const Request &request : m_requests) {
        // The recorded path keeps its query, so "/auth/v1/token?grant_type=password" is cut to
        // "/auth/v1/token" before comparing.
        if (QUrl(request.path).path() == path)
            found.append(request);
    }
    return found;
}

void ScriptedAuthServer::serve(QTcpSocket *socket)
{
    // One request may arrive in several reads, so the bytes so far are kept on the socket.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    Request request;
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    request.method = first.value(0);
    request.path = QString::fromUtf8(first.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line "\r\n\r\n": with headers ending at 100 and a length of 20, 124 bytes
    // are needed.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty("buffer", QByteArray());
    // Recorded before the handler runs, so unanswered and unknown requests count too.
    m_requests.append(request);

    const Handler handler = m_handlers.value(QString::fromLatin1(request.method) + u' ' + QUrl(request.path).path());
    const Answer answer = handler ? handler(request) : Answer::json(404, Json{{"msg", "not found"}});
    if (answer.hang)
        return;
    if (answer.drop) {
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n"
                      "Content-Type: application/json; charset=utf-8\r\n"
                      "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n"
                      "Connection: close\r\n\r\n";
    socket->write(head + answer.body);
    // Closes after the pending bytes are written, unlike abort() above, which discards them.
    socket->disconnectFromHost();
}

Json tokenAnswer(const QString &accessToken, const QString &refreshToken, qint64 issuedAt, qint64 expiresIn,
                 const QString &userId, const QString &email)
{
    return Json{
        {"access_token", accessToken.toStdString()},
        {"token_type", "bearer"},
        {"expires_in", expiresIn},
        {"expires_at", issuedAt + expiresIn},
        {"refresh_token", refreshToken.toStdString()},
        {"user", Json{{"id", userId.toStdString()}, {"aud", "authenticated"}, {"email", email.toStdString()}}},
    };
}
