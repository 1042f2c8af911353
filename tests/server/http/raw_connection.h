#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <openssl/ssl.h>

// Connections to the server below any HTTP library, to send exactly the bytes
// a test needs (no Content-Length, chunks, half a head, a huge head) and to
// see exactly what comes back, or that the server closed the connection.
namespace testing_support {

struct RawAnswer
{
    int status = 0;                       // 0 when the connection closed first
    QMap<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
};

// A blocking TCP connection to 127.0.0.1:port from `source` (any 127.x.y.z
// address is the local machine, and counts as another remote address).
// -1 on failure.
int connectLoopback(int port, const QByteArray &source = "127.0.0.1");
// True when the peer closes (or resets) the connection within `timeoutMs`,
// reading and dropping whatever arrives before that.
bool closesWithin(int socket, int timeoutMs);
// True when the connection is still open right now; reads and drops what
// has arrived (so only for the end of a connection's use).
bool stillOpen(int socket);

class RawTlsConnection
{
public:
    RawTlsConnection() = default;
    ~RawTlsConnection();
    RawTlsConnection(const RawTlsConnection &) = delete;
    RawTlsConnection &operator=(const RawTlsConnection &) = delete;

    // TCP connect and TLS handshake (the certificate is not checked: the
    // test knows whom it talks to). False when either fails.
    bool open(int port, const QByteArray &source = "127.0.0.1");
    bool send(const QByteArray &bytes);
    // One whole answer (head and Content-Length body); status 0 when the
    // connection closed or nothing complete came within `timeoutMs`.
    RawAnswer readAnswer(int timeoutMs = 20000);
    // True when the server closes the connection within `timeoutMs`.
    bool closesWithin(int timeoutMs);
    int socket() const { return m_socket; }

private:
    // Appends what arrives to m_pending; false on close, error or time-out.
    bool receive(int timeoutMs);

    int m_socket = -1;
    SSL_CTX *m_context = nullptr;
    SSL *m_ssl = nullptr;
    QByteArray m_pending;
};

} // namespace testing_support
