/*
 * Drives one TLS connection as a chain of asynchronous steps, each starting the next from its
 * completion callback. A request goes from readHead() to onHead(), which settles the route and the
 * body limit, and on to handOver(), which builds the Request and queues the connection itself as a
 * pool task. runHandler() fills m_response on a pool thread and posts write() back to the stream's
 * executor. refuse() answers without the pool and leads to a close. The bound callbacks hold
 * shared pointers, which keep the object alive while a step is pending.
 */
#include "server/http/http_connection.h"

#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/http/server_log.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

// How long, and how much, a closing connection may still send before it is cut.
constexpr std::chrono::seconds kLingerTime{2};
constexpr std::chrono::seconds kRefusedLingerTime{5};
// Counted over the whole drain, not per read: 64 << 20 is 67,108,864 bytes, or 64 MiB.
constexpr std::size_t kMaxDrainedBytes = std::size_t(64) << 20;
constexpr std::size_t kReadChunk = 8192;

} // namespace

HttpConnection::HttpConnection(net::ip::tcp::socket socket, net::ssl::context &tls, const ConnectionContext &context,
                               ConnectionSlot slot, std::string remoteAddress)
    : m_stream(beast::tcp_stream(std::move(socket)), tls)
    , m_context(context)
    , m_slot(std::move(slot))
    , m_remoteAddress(std::move(remoteAddress))
{
}

// The object must already be owned by a shared_ptr, or shared_from_this() throws. Dispatching
// moves the first step onto the stream's executor, where the later ones run too.
void HttpConnection::start()
{
    net::dispatch(m_stream.get_executor(), beast::bind_front_handler(&HttpConnection::onStart, shared_from_this()));
}

void HttpConnection::onStart()
{
    beast::get_lowest_layer(m_stream).expires_after(m_context.options.handshakeTimeout);
    m_stream.async_handshake(net::ssl::stream_base::server,
                             beast::bind_front_handler(&HttpConnection::onHandshake, shared_from_this()));
}

void HttpConnection::onHandshake(beast::error_code error)
{
    if (error)
        return closeNow();
    awaitRequest();
}

void HttpConnection::awaitRequest()
{
    // Bytes of a pipelined request may already be here.
    if (m_buffer.size() > 0)
        return readHead();
    beast::get_lowest_layer(m_stream).expires_after(m_context.options.idleTimeout);
    m_stream.async_read_some(m_buffer.prepare(kReadChunk),
                             beast::bind_front_handler(&HttpConnection::onFirstBytes, shared_from_this()));
}

void HttpConnection::onFirstBytes(beast::error_code error, std::size_t bytes)
{
    if (error)
        return closeNow();
    m_buffer.commit(bytes);
    readHead();
}

void HttpConnection::readHead()
{
    // A parser reads a single message, so each request on a kept-alive connection gets a fresh
    // one. m_buffer stays, since it may already hold the start of this head.
    m_parser.emplace();
    m_parser->header_limit(std::uint32_t(m_context.options.maxHeadBytes));
    // The route's own limit is set once the head names the route.
    m_parser->body_limit(m_context.largestBodyLimit);
    beast::get_lowest_layer(m_stream).expires_after(m_context.options.headTimeout);
    http::async_read_header(m_stream, m_buffer, *m_parser,
                            beast::bind_front_handler(&HttpConnection::onHead, shared_from_this()));
}

void HttpConnection::onHead(beast::error_code error, std::size_t)
{
    if (error)
        return onReadFailure(error);
    const auto &message = m_parser->get();
    m_keepAlive = message.keep_alive();
    m_method = methodFromName(message.method_string());
    m_rawPath.assign(rawPathOf(message.target()));
    // The match of the previous request must not outlive it: with an unknown method or no matching
    // route nothing below sets m_match, and the handler side would run the old route.
    m_match.reset();
    // Applies when no route matched or the method is unknown; such a request is still read and
    // then answered from the pool.
    std::size_t limit = kDefaultMaxBodyBytes;
    if (m_method) {
        try {
            m_match = m_context.router.find(*m_method, m_rawPath);
        } catch (const HttpError &refusal) {
            // A path the router will not read (control characters, broken UTF-8).
            return refuse(Answer::json(refusal.status(), refusal.body()));
        }
        if (m_match)
            limit = m_match->route->options.maxBodyBytes;
    }
    // Refused from the announced length, before a byte of the body is read.
    const auto announced = m_parser->content_length();
    // A chunked body announces no length and passes this test; the parser's limit set below stops
    // it during the read instead.
    if (announced && *announced > limit)
        return refuse(payloadTooLargeAnswer());
    m_parser->body_limit(limit);
    // No Content-Length and no Transfer-Encoding: an empty body.
    if (m_parser->is_done())
        return handOver();
    // One deadline covers the 100 Continue line and the whole body, because neither
    // onContinueSent() nor readBody() renews it.
    beast::get_lowest_layer(m_stream).expires_after(m_context.options.bodyTimeout);
    const auto expect = message.find(http::field::expect);
    if (expect != message.end() && beast::iequals(expect->value(), "100-continue")) {
        // The client waits for a go-ahead before it sends the body.
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        net::async_write(m_stream, net::buffer(kContinue.data(), kContinue.size()),
                         beast::bind_front_handler(&HttpConnection::onContinueSent, shared_from_this()));
        return;
    }
    readBody();
}

void HttpConnection::onContinueSent(beast::error_code error, std::size_t)
{
    if (error)
        return closeNow();
    readBody();
}

void HttpConnection::readBody()
{
    http::async_read(m_stream, m_buffer, *m_parser,
                     beast::bind_front_handler(&HttpConnection::onBody, shared_from_this()));
}

void HttpConnection::onBody(beast::error_code error, std::size_t)
{
    if (error)
        return onReadFailure(error);
    handOver();
}

void HttpConnection::onReadFailure(beast::error_code error)
{
    if (error == http::error::header_limit)
        return refuse(headTooLargeAnswer());
    if (error == http::error::body_limit)
        return refuse(payloadTooLargeAnswer());
    // Comparing with the category of bad_method picks out the errors raised by the HTTP parser
    // itself. end_of_stream and partial_message share that category but only mean that the client
    // stopped sending, so they are left out and end in a plain close.
    const bool unreadable = error.category() == beast::error_code(http::error::bad_method).category()
        && error != http::error::end_of_stream && error != http::error::partial_message;
    if (unreadable)
        return refuse(unreadableRequestAnswer());
    // Time-outs, resets and closes mid-request: nobody to answer.
    closeNow();
}

void HttpConnection::handOver()
{
    // No stream deadline runs while the request waits in the queue or its handler works; write()
    // sets the next one.
    beast::get_lowest_layer(m_stream).expires_never();
    auto &message = m_parser->get();
    std::vector<Request::Header> headers;
    for (const auto &field : message)
        headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    // Points into the parser's message, so it is valid only while m_parser keeps this head. Moving
    // the body out below leaves the target and the fields as they are.
    const std::string_view target = message.target();
    m_request = Request(m_method.value_or(Method::Get), decodeQueryComponent(m_rawPath, false),
                        std::string(rawQueryOf(target)), std::move(headers), std::move(message.body()),
                        m_remoteAddress);
    m_request.setRequestId(requestIdFor(m_request.header("x-request-id")));
    // The flag belongs to the connection, not to the request, so it is cleared before each
    // hand-over.
    m_dropped.store(false);
    // The handler thread holds the connection alive until it answers.
    m_request.setConnectionDropper([this] { m_dropped.store(true); });
    m_started = std::chrono::steady_clock::now();
    // An unknown method goes to the ordinary pool, where runHandler() answers it as not found.
    HandlerPool &pool = m_method && isWrite(*m_method) ? m_context.writePool : m_context.pool;
    // After a successful submit the pool thread may already be filling in the answer, so nothing
    // of the connection may be touched here any more. On failure no handler will run, and this
    // thread can safely answer itself.
    if (!pool.submit(shared_from_this()))
        refuse(busyAnswer());
}

// Runs on a pool thread, so it starts no socket operation itself: every outcome is posted to the
// stream's executor. Failures of the handler come back from dispatchMatched() as answers; the
// catch below is for what goes wrong around it, such as filling the response, and closes the
// connection without an answer.
void HttpConnection::runHandler()
{
    try {
        Answer answer = m_method ? HttpServer::dispatchMatched(m_match, m_context.options.outer, m_request)
                                 : notFoundAnswer(methodText(), m_request.path());
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                                   - m_started);
        logAccess(m_request.requestId(), methodText(), m_request.path(), answer.status(), m_request.logUser(),
                  elapsed.count());
        // The dropper was called during the handler: the request is logged with its status, but
        // the client gets a closed connection instead of the answer.
        if (m_dropped.load()) {
            net::post(m_stream.get_executor(), beast::bind_front_handler(&HttpConnection::closeNow, shared_from_this()));
            return;
        }
        // The response has to be complete before write() is posted, since the I/O side may start
        // sending it at once.
        fillResponse(m_response, answer, m_request.requestId(), m_keepAlive);
        net::post(m_stream.get_executor(), beast::bind_front_handler(&HttpConnection::write, shared_from_this()));
    } catch (const std::exception &failure) {
        logLine(m_request.requestId() + " answer failed: " + failureKind(failure));
        net::post(m_stream.get_executor(), beast::bind_front_handler(&HttpConnection::closeNow, shared_from_this()));
    }
}

void HttpConnection::refuse(Answer answer)
{
    // Also called when the head could not be read, so the id may be a new one, and the log shows
    // "-" for the method and path.
    const std::string requestId = requestIdOfHead();
    const int status = answer.status();
    const bool headRead = m_parser && m_parser->is_header_done();
    logAccess(requestId, headRead ? methodText() : std::string_view("-"),
              headRead ? std::string_view(m_rawPath) : std::string_view("-"), status, {}, 0);
    // Passing false for keep-alive makes onWrite() end the connection. The rest of the refused
    // request may still arrive, and it must not be parsed as a new one.
    fillResponse(m_response, answer, requestId, false);
    m_refused = true;
    write();
}

void HttpConnection::write()
{
    beast::get_lowest_layer(m_stream).expires_after(m_context.options.writeTimeout);
    http::async_write(m_stream, m_response, beast::bind_front_handler(&HttpConnection::onWrite, shared_from_this()));
}

void HttpConnection::onWrite(beast::error_code error, std::size_t)
{
    if (error)
        return closeNow();
    if (!m_response.keep_alive())
        return lingerAndClose();
    // Frees the old request before the connection waits, possibly for the whole idle time-out, for
    // the next one.
    m_request = Request();
    m_response.body().clear();
    awaitRequest();
}

void HttpConnection::lingerAndClose()
{
    beast::tcp_stream &tcp = beast::get_lowest_layer(m_stream);
    if (!m_refused) {
        beast::error_code ignored;
        tcp.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    }
    // Set once for the whole drain and not renewed by onDrain(), so a client that keeps trickling
    // bytes is still cut after 5 seconds if refused, or 2 seconds otherwise.
    tcp.expires_after(m_refused ? kRefusedLingerTime : kLingerTime);
    m_buffer.clear();
    m_drained = 0;
    // Reads from the TCP layer beneath TLS: the bytes are thrown away, so decrypting them would be
    // wasted work.
    tcp.async_read_some(m_buffer.prepare(kReadChunk),
                        beast::bind_front_handler(&HttpConnection::onDrain, shared_from_this()));
}

void HttpConnection::onDrain(beast::error_code error, std::size_t bytes)
{
    m_drained += bytes;
    if (error || m_drained > kMaxDrainedBytes)
        return closeNow();
    // The bytes are never committed, so each read reuses the same 8192-byte space and the buffer
    // does not grow with what is drained.
    beast::get_lowest_layer(m_stream).async_read_some(
        m_buffer.prepare(kReadChunk), beast::bind_front_handler(&HttpConnection::onDrain, shared_from_this()));
}

// Starts no further operation, so the last shared pointer goes once the pending callbacks are
// done; destroying the object then gives its connection slot back.
void HttpConnection::closeNow()
{
    beast::tcp_stream &tcp = beast::get_lowest_layer(m_stream);
    beast::error_code ignored;
    tcp.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    tcp.close();
}

// Uses the client's header once the head is complete, and otherwise a new id, so even an
// unreadable request can be found in the log.
std::string HttpConnection::requestIdOfHead() const
{
    if (m_parser && m_parser->is_header_done()) {
        const auto received = m_parser->get().find("x-request-id");
        if (received != m_parser->get().end())
            return requestIdFor(std::string(received->value()));
    }
    return newUuid();
}

// For an unknown method the text is a view into the parser's message: it needs a head already
// read, and lasts only until readHead() replaces the parser.
std::string_view HttpConnection::methodText() const
{
    if (m_method)
        return methodName(*m_method);
    const auto text = m_parser->get().method_string();
    return std::string_view(text.data(), text.size());
}

} // namespace server
