/*
 * Accepts TLS connections and runs the routed handlers behind them. The constructor loads the
 * certificate and key, bind() opens the listener, and run() builds the pools and the context
 * shared by the connections, starts accepting and blocks until stop() ends the I/O context. Calls
 * must come in that order, since run() returns false without an open acceptor. Each admitted
 * socket becomes an HttpConnection, which calls dispatchMatched() from a pool thread with the
 * route it has found; dispatch() does that lookup itself first.
 */
#include "server/http/http_server.h"

#include "server/http/connection_limits.h"
#include "server/http/error_mapping.h"
#include "server/http/handler_pool.h"
#include "server/http/http_connection.h"
#include "server/http/http_error.h"
#include "server/http/server_log.h"
#include "server/http/wire_format.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <thread>

namespace server {

namespace net = boost::asio;
using net::ip::tcp;

// Members are destroyed in reverse order of declaration, so moving one can leave a connection with
// a dangling reference. The slots point at limits, and the connections refer to tls and context,
// so all three stand above io.
struct HttpServer::Private
{
    const Router &router;
    HttpServerOptions options;
    net::ssl::context tls{net::ssl::context::tls_server};
    bool tlsLoaded = false;
    ConnectionLimits limits;
    std::unique_ptr<ConnectionContext> context;
    // Declared after what connections refer to, so connections go first.
    net::io_context io;
    tcp::acceptor acceptor{io};
    net::steady_timer acceptRetry{io};
    std::string bindError;
    std::atomic<bool> stopping = false;
    // Its queued tasks hold sockets: destroyed before the I/O context.
    std::unique_ptr<HandlerPool> pool;
    std::unique_ptr<HandlerPool> writePool;   // none: writes use `pool`

    // The caps are read from the member options, already initialised because it is declared before
    // limits; the parameter has been moved from by then. A cap of 0 or less counts as 1.
    Private(const Router &r, HttpServerOptions o)
        : router(r)
        , options(std::move(o))
        , limits(std::max(1, options.maxConnections), std::max(1, options.maxConnectionsPerAddress))
    {
    }

    void accept();
    void onAccept(boost::system::error_code error, tcp::socket socket);
};

void HttpServer::Private::accept()
{
    // Each accepted socket gets a strand of its own, so the steps of one connection do not overlap
    // although several threads may run the I/O context.
    acceptor.async_accept(net::make_strand(io), [this](boost::system::error_code error, tcp::socket socket) {
        onAccept(error, std::move(socket));
    });
}

void HttpServer::Private::onAccept(boost::system::error_code error, tcp::socket socket)
{
    // Returning without another accept() ends the loop once the listener is closed.
    if (error == net::error::operation_aborted || !acceptor.is_open())
        return;
    if (error) {
        // Out of descriptors or memory: wait a moment instead of spinning.
        acceptRetry.expires_after(std::chrono::milliseconds(50));
        acceptRetry.async_wait([this](boost::system::error_code waited) {
            if (!waited)
                accept();
        });
        return;
    }
    boost::system::error_code ignored;
    const tcp::endpoint remote = socket.remote_endpoint(ignored);
    ConnectionSlot slot = limits.admit(remote.address());
    if (!slot.admitted()) {
        socket.close(ignored);
    } else {
        // A small answer must not wait for the peer's delayed ACK.
        socket.set_option(tcp::no_delay(true), ignored);
        // No list of connections is kept: after start() the callbacks bound to the object are what
        // holds it.
        std::make_shared<HttpConnection>(std::move(socket), tls, *context, std::move(slot),
                                         remote.address().to_string())
            ->start();
    }
    // Asked for again only after this socket is dealt with, so a single accept is pending at a
    // time, whether the last socket was admitted or closed.
    accept();
}

// Turns a route match into an answer. The order matters: a missing route is answered before match
// is dereferenced, and the captures are set before the outer middleware runs, so both it and the
// handler can read them. What any of these steps throws goes to answerForFailure().
Answer HttpServer::dispatchMatched(const std::optional<RouteMatch> &match, const Middleware &outer, Request &request)
{
    try {
        if (!match)
            return notFoundAnswer(methodName(request.method()), request.path());
        // HttpConnection has its own limit while reading, but dispatch() comes here without one,
        // so the route's limit is checked again.
        if (request.body().size() > match->route->options.maxBodyBytes)
            throw PayloadTooLarge();
        request.setCaptures(match->route->captureNames, match->captures);
        if (outer)
            return outer(request, match->route->handler);
        return match->route->handler(request);
    } catch (...) {
        return answerForFailure(request, std::current_exception());
    }
}

Answer HttpServer::dispatch(const Router &router, const Middleware &outer, Request &request, std::string_view rawPath)
{
    std::optional<RouteMatch> match;
    // The lookup has a try of its own because router.find() may throw for a path it refuses to
    // read, and that too must become an answer.
    try {
        match = router.find(request.method(), rawPath);
    } catch (...) {
        return answerForFailure(request, std::current_exception());
    }
    return dispatchMatched(match, outer, request);
}

HttpServer::HttpServer(const Router &router, HttpServerOptions options)
    : d(std::make_unique<Private>(router, std::move(options)))
{
    boost::system::error_code error;
    d->tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2
                           | net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1
                           | net::ssl::context::single_dh_use,
                       error);
    d->tls.use_certificate_chain_file(d->options.certificateFile, error);
    // The key is loaded only after the certificate chain, so a certificate error is not
    // overwritten by the result for the key. Neither failure throws; it shows up as isValid()
    // being false.
    if (!error)
        d->tls.use_private_key_file(d->options.privateKeyFile, net::ssl::context::pem, error);
    d->tlsLoaded = !error;
}

// The pools are stopped while the I/O context still exists, because a handler that is just
// finishing posts its result there. After a completed run() they are already stopped, and a second
// stop() finds no threads left to join.
HttpServer::~HttpServer()
{
    stop();
    if (d->pool)
        d->pool->stop();
    if (d->writePool)
        d->writePool->stop();
}

bool HttpServer::isValid() const
{
    return d->tlsLoaded;
}

bool HttpServer::bind(const std::string &host, int port)
{
    if (!isValid()) {
        d->bindError = "the certificate or key could not be loaded";
        return false;
    }
    boost::system::error_code error;
    tcp::resolver resolver(d->io);
    const auto endpoints = resolver.resolve(host, std::to_string(port),
                                            tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || endpoints.empty()) {
        d->bindError = "the address " + host + " is not known";
        return false;
    }
    // Only the first resolved address is used: a name that resolves to several still gives one
    // listener. Each step below runs only if the one before succeeded, so error keeps the first
    // failure.
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    d->acceptor.open(endpoint.protocol(), error);
    // SO_REUSEADDR only: a restart may bind next to old TIME_WAIT sockets,
    // but never next to another listener (no SO_REUSEPORT).
    if (!error)
        d->acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        d->acceptor.bind(endpoint, error);
    if (!error)
        d->acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) {
        d->bindError = error == net::error::address_in_use
            ? "the port is already in use (another orbalend-server or another program listens on it)"
            : error.message();
        // A separate variable keeps the close from overwriting the error. With the acceptor
        // closed, a later run() returns false.
        boost::system::error_code ignored;
        d->acceptor.close(ignored);
        return false;
    }
    return true;
}

std::string HttpServer::bindError() const
{
    return d->bindError;
}

bool HttpServer::run()
{
    if (!d->acceptor.is_open())
        return false;
    d->pool = std::make_unique<HandlerPool>(d->options.handlerThreads, d->options.handlerQueueLimit);
    if (d->options.writeHandlerThreads > 0)
        d->writePool = std::make_unique<HandlerPool>(d->options.writeHandlerThreads, d->options.handlerQueueLimit);
    HandlerPool &writes = d->writePool ? *d->writePool : *d->pool;
    // Built after the pools, because it holds references to them, and before the first accept(),
    // because onAccept() dereferences it.
    d->context = std::make_unique<ConnectionContext>(
        ConnectionContext{d->router, d->options, *d->pool, writes, d->router.largestBodyLimit()});
    // Must come before io.run(): the pending accept is the work that keeps the I/O context from
    // returning at once.
    d->accept();
    // The calling thread counts as one of the I/O threads: a setting of 4 starts 3 more, and 1 or
    // less starts none.
    const int extraThreads = std::max(1, d->options.ioThreads) - 1;
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(extraThreads));
    for (int i = 0; i < extraThreads; ++i)
        threads.emplace_back([this] { d->io.run(); });
    d->io.run();
    for (std::thread &thread : threads)
        thread.join();
    // No I/O thread is left by now. Running handlers may finish, but the results they post are not
    // sent any more.
    d->pool->stop();
    if (d->writePool)
        d->writePool->stop();
    return true;
}

void HttpServer::stop()
{
    // The exchange lets only the first caller through, so the destructor may call this again after
    // an explicit stop.
    if (d->stopping.exchange(true))
        return;
    net::post(d->io, [this] {
        boost::system::error_code ignored;
        d->acceptor.close(ignored);
        d->acceptRetry.cancel();
    });
    // Makes io.run() return on every I/O thread once its current callback is done, without waiting
    // for open connections; run() then joins the threads and stops the pools.
    d->io.stop();
}

} // namespace server
