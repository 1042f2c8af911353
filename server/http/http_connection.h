#pragma once

#include "server/http/connection_limits.h"
#include "server/http/handler_pool.h"
#include "server/http/http_server.h"
#include "server/http/request.h"
#include "server/http/wire_format.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

// One client connection, from the TLS handshake to its close. Every step
// runs on the connection's strand, under the deadline of its phase:
//
//   handshake → idle (waiting for the first byte) → head → body
//     → handler pool → write → idle …
//
// The next request is read only once the answer is written, so pipelined
// requests are answered in order. While the handler runs nothing else of the
// connection is touched, which is what lets the pool thread fill in the
// answer without a lock.
namespace server {

struct ConnectionContext
{
    const Router &router;
    const HttpServerOptions &options;
    HandlerPool &pool;        // reads
    HandlerPool &writePool;   // writes; may be `pool` itself
    std::size_t largestBodyLimit;
};

class HttpConnection : public HandlerTask, public std::enable_shared_from_this<HttpConnection>
{
public:
    HttpConnection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context &tls,
                   const ConnectionContext &context, ConnectionSlot slot, std::string remoteAddress);

    void start();
    void runHandler() override;

private:
    using Stream = boost::beast::ssl_stream<boost::beast::tcp_stream>;
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    void onStart();
    void onHandshake(boost::beast::error_code error);
    void awaitRequest();
    void onFirstBytes(boost::beast::error_code error, std::size_t bytes);
    void readHead();
    void onHead(boost::beast::error_code error, std::size_t bytes);
    void onContinueSent(boost::beast::error_code error, std::size_t bytes);
    void readBody();
    void onBody(boost::beast::error_code error, std::size_t bytes);
    void handOver();
    // A failed read: an answer for what the parser refused, silence for the rest.
    void onReadFailure(boost::beast::error_code error);
    // Answers on the HTTP side's own account and closes afterwards.
    void refuse(Answer answer);
    void write();
    void onWrite(boost::beast::error_code error, std::size_t bytes);
    // After the last answer: read and drop what the client still sends for a
    // moment, then close (closing with unread bytes would reset the
    // connection before the client reads the answer). A refused request may
    // still be on its way, so then the end of sending waits too: a client
    // that sees the connection end mid-upload reports that, not the answer.
    void lingerAndClose();
    void onDrain(boost::beast::error_code error, std::size_t bytes);
    void closeNow();
    std::string requestIdOfHead() const;
    std::string_view methodText() const;

    Stream m_stream;
    const ConnectionContext &m_context;
    ConnectionSlot m_slot;
    std::string m_remoteAddress;
    boost::beast::flat_buffer m_buffer;
    std::optional<Parser> m_parser;
    std::optional<Method> m_method;
    std::optional<RouteMatch> m_match;
    std::string m_rawPath;
    Request m_request;
    WireResponse m_response;
    bool m_keepAlive = false;
    bool m_refused = false;
    std::size_t m_drained = 0;
    std::chrono::steady_clock::time_point m_started;
    std::atomic<bool> m_dropped = false;
};

} // namespace server
