/*
 * Speaks to the test server through plain sockets and OpenSSL, so that tests choose the exact
 * bytes sent and can see when the server hangs up. connectLoopback makes the TCP connection, and
 * RawTlsConnection::open puts the handshake on top. Received bytes collect in m_pending, from
 * which readAnswer cuts one answer at a time.
 */
#include "raw_connection.h"

#include <QDeadlineTimer>
#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

// poll also reports a hang-up or an error, so true means that a read has something to tell, not
// that data is there. A negative timeout would wait forever, hence the lower bound of 0.
bool waitReadable(int socket, int timeoutMs)
{
    pollfd entry{socket, POLLIN, 0};
    return ::poll(&entry, 1, std::max(0, timeoutMs)) > 0;
}

} // namespace

// Binds to the source address first, so the server sees that address as the client; the port stays
// 0 and the system picks one. The caller owns the returned descriptor; -1 means failure.
int connectLoopback(int port, const QByteArray &source)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.constData(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(quint16(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::bind(socket, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
        || ::connect(socket, reinterpret_cast<sockaddr *>(&remote), sizeof remote) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Data is read and dropped, since the end of the stream only shows behind it. A reset counts as
// closed, like an orderly end.
bool closesWithin(int socket, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    char scratch[4096];
    while (!deadline.hasExpired()) {
        if (!waitReadable(socket, int(deadline.remainingTime())))
            return false;
        const ssize_t got = ::recv(socket, scratch, sizeof scratch, 0);
        if (got <= 0)
            return true;
    }
    return false;
}

// Empties the receive buffer without blocking: "nothing to read now" means open, while 0 or
// another error means closed. The bytes are lost to TLS, so a connection tested this way should
// not be read from afterwards.
bool stillOpen(int socket)
{
    char scratch[4096];
    for (;;) {
        const ssize_t got = ::recv(socket, scratch, sizeof scratch, MSG_DONTWAIT);
        if (got > 0)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

RawTlsConnection::~RawTlsConnection()
{
    if (m_ssl)
        SSL_free(m_ssl);
    if (m_context)
        SSL_CTX_free(m_context);
    // SSL_set_fd does not hand over ownership, so SSL_free leaves the socket open and it is closed
    // here.
    if (m_socket >= 0)
        ::close(m_socket);
}

bool RawTlsConnection::open(int port, const QByteArray &source)
{
    m_socket = connectLoopback(port, source);
    if (m_socket < 0)
        return false;
    m_context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(m_context, SSL_VERIFY_NONE, nullptr);
    m_ssl = SSL_new(m_context);
    SSL_set_fd(m_ssl, m_socket);
    // A refused connection must fail the handshake, not hang it.
    timeval limit{10, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return SSL_connect(m_ssl) == 1;
}

bool RawTlsConnection::send(const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const int step = SSL_write(m_ssl, bytes.constData() + sent, int(bytes.size() - sent));
        if (step <= 0)
            return false;
        sent += step;
    }
    return true;
}

bool RawTlsConnection::receive(int timeoutMs)
{
    // Bytes that OpenSSL has already decrypted are invisible to poll, so they must be asked for
    // first or the wait could time out with data at hand.
    if (SSL_pending(m_ssl) == 0 && !waitReadable(m_socket, timeoutMs))
        return false;
    char chunk[16384];
    const int got = SSL_read(m_ssl, chunk, sizeof chunk);
    if (got <= 0)
        return false;
    m_pending.append(chunk, got);
    return true;
}

// Names of headers are stored in lower case, so look them up that way. On a timeout or a closed
// connection the answer is empty and m_pending keeps what came.
RawAnswer RawTlsConnection::readAnswer(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype headEnd = -1;
    while ((headEnd = m_pending.indexOf("\r\n\r\n")) < 0) {
        if (deadline.hasExpired() || !receive(int(deadline.remainingTime())))
            return {};
    }
    RawAnswer answer;
    const QList<QByteArray> lines = m_pending.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            answer.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Without a Content-Length the body counts as empty; chunked answers are not decoded.
    const qsizetype length = answer.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with headEnd 100 and length 20, 124 bytes are needed.
    while (m_pending.size() < headEnd + 4 + length) {
        if (deadline.hasExpired() || !receive(int(deadline.remainingTime())))
            return {};
    }
    answer.status = statusLine.value(1).toInt();
    answer.body = m_pending.mid(headEnd + 4, length);
    // Removes just this answer, so that a pipelined one behind it is there for the next call.
    m_pending.remove(0, headEnd + 4 + length);
    return answer;
}

// Reads through TLS, unlike the function for bare sockets; any failed SSL_read counts as the end.
bool RawTlsConnection::closesWithin(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (SSL_pending(m_ssl) == 0 && !waitReadable(m_socket, int(deadline.remainingTime())))
            return false;
        char chunk[4096];
        if (SSL_read(m_ssl, chunk, sizeof chunk) <= 0)
            return true;
    }
    return false;
}

} // namespace testing_support
