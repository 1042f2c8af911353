#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

// A plain-HTTP server on loopback that answers each request with the next
// scripted response, so that the transport's handling of exact statuses,
// headers and bodies (and of dropped or silent connections) can be driven
// byte for byte. Every connection is closed after its one answer.
class ScriptedHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray target;   // path and query as sent
        QMap<QByteArray, QByteArray> headers;   // names in lower case
        QByteArray body;
    };

    struct Response
    {
        enum class Kind { Answer, Drop, Silence };
        Kind kind = Kind::Answer;
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        static Response json(int status, const QByteArray &body,
                             const QByteArray &contentType = "application/json; charset=utf-8");
        // Closes the connection without a word, after reading the request.
        static Response drop();
        // Never answers.
        static Response silence();
        Response &withHeader(const QByteArray &name, const QByteArray &value);
    };

    ScriptedHttpServer();

    // "http://127.0.0.1:<port>/v1"
    QString baseUrl() const;
    void enqueue(Response response);
    const QList<Request> &requests() const { return m_requests; }

signals:
    void requestReceived();

private:
    void onConnection();
    void onReadable(class QTcpSocket *socket);

    QTcpServer m_server;
    QList<Response> m_responses;
    QList<Request> m_requests;
    QMap<class QTcpSocket *, QByteArray> m_buffers;
};

// A loopback address where nothing listens.
QString refusedBaseUrl();
