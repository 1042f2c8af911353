/*
 * Plays a scripted server over real loopback sockets. Bytes gather in a buffer for each connection
 * until the headers and the announced body are complete; then the request is recorded, the next
 * queued response is taken and requestReceived() is emitted before anything goes back. Responses
 * are used up in the order of enqueue(), whichever connection asks, so a test queues them before
 * the request arrives.
 */
#include "scripted_http_server.h"

#include <QTcpSocket>

ScriptedHttpServer::Response ScriptedHttpServer::Response::json(int status, const QByteArray &body,
                                                                const QByteArray &contentType)
{
    Response response;
    response.status = status;
    response.body = body;
    // An empty contentType leaves the header out, which lets a test answer without one.
    if (!contentType.isEmpty())
        response.headers.append({"Content-Type", contentType});
    return response;
}

ScriptedHttpServer::Response ScriptedHttpServer::Response::drop()
{
    Response response;
    response.kind = Kind::Drop;
    return response;
}

ScriptedHttpServer::Response ScriptedHttpServer::Response::silence()
{
    Response response;
    response.kind = Kind::Silence;
    return response;
}

ScriptedHttpServer::Response &ScriptedHttpServer::Response::withHeader(const QByteArray &name,
                                                                      const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

ScriptedHttpServer::ScriptedHttpServer()
{
    // Port 0 lets the system pick a free port, which baseUrl() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedHttpServer::onConnection);
}

QString ScriptedHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_server.serverPort());
}

void ScriptedHttpServer::enqueue(Response response)
{
    m_responses.append(std::move(response));
}

void ScriptedHttpServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Buffers are keyed by socket address, so a later socket at the same address must not find
        // old bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
    }
}

void ScriptedHttpServer::onReadable(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // TCP may deliver a request in pieces; each call appends what came and returns until the blank
    // line has arrived.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArray line = lines.at(index).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // Without a Content-Length the body counts as empty. With headerEnd at 100 and a length of 20,
    // the buffer must hold 124 bytes, 4 of them the blank line's "\r\n\r\n".
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return;   // the body is still on its way
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    m_requests.append(request);

    // An unscripted request gets a 599 at once, so the client is not left waiting.
    const Response response = m_responses.isEmpty()
        ? Response::json(599, R"({"message":"unscripted request"})")
        : m_responses.takeFirst();
    emit requestReceived();

    switch (response.kind) {
    case Response::Kind::Silence:
        return;
    case Response::Kind::Drop:
        // abort() closes at once, so the client sees a broken connection and no HTTP status.
        socket->abort();
        return;
    case Response::Kind::Answer:
        break;
    }
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    for (const auto &[name, value] : response.headers)
        answer += name + ": " + value + "\r\n";
    answer += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    answer += "Connection: close\r\n\r\n";
    answer += response.body;
    socket->write(answer);
    // Unlike abort(), this closes only after the written answer has been sent.
    socket->disconnectFromHost();
}

QString refusedBaseUrl()
{
    // Listening for a moment makes the system name a free port; once the probe closes, connections
    // to it are refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(port);
}
