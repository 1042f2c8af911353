#pragma once

#include "server/http/middleware.h"
#include "server/http/router.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

// The HTTPS listener: binds the routing table to the HTTP library. A few I/O
// threads hold every connection asynchronously (an idle or slow client costs
// a socket, never a thread); a parsed request goes to a fixed pool of handler
// threads and its answer back to the connection. The library stays inside
// this folder's .cpp files, so handlers never see it.
//
// For every request, whatever its route: the request id, the route lookup
// (unknown path or method → 404 {"message":"Cannot <METHOD> <path>"}), the
// route's body limit (413), the route's handler wrapped by `outer` when one
// is given, and the error mapping; every answer carries "x-request-id".
namespace server {

struct HttpServerOptions
{
    std::string certificateFile;   // PEM, the server's certificate chain
    std::string privateKeyFile;    // PEM
    // Threads that read and write every connection.
    int ioThreads = 2;
    // Threads that run handlers: about as many as the database serves at once.
    int handlerThreads = 8;
    // Threads that run writes (POST, PUT, PATCH, DELETE) apart from reads.
    // A write mostly waits for its commit; on SQLite the commits of all
    // waiting writes share one fsync, so more waiting writes make larger,
    // cheaper groups without taking CPU from reads. 0: writes share the
    // handler threads.
    int writeHandlerThreads = 0;
    // Parsed requests waiting for a handler thread; beyond it → 503.
    std::size_t handlerQueueLimit = 1024;
    // Deadlines of each phase of a connection; over one, it is closed.
    std::chrono::milliseconds handshakeTimeout{10'000};
    std::chrono::milliseconds headTimeout{10'000};
    std::chrono::milliseconds bodyTimeout{30'000};
    std::chrono::milliseconds idleTimeout{30'000};   // between requests
    std::chrono::milliseconds writeTimeout{30'000};
    // Request line and headers together; larger → 431.
    std::size_t maxHeadBytes = 16 * 1024;
    // Connections open at once from one remote address and in all; a new
    // connection over either is closed at once.
    int maxConnectionsPerAddress = 64;
    int maxConnections = 4096;
    // Wraps every route's handler (test fault injection); none by default.
    Middleware outer;
};

class HttpServer
{
public:
    HttpServer(const Router &router, HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // False when the certificate or key could not be loaded.
    bool isValid() const;
    // Binds the listening socket; false when the address is taken or wrong
    // (bindError() says why). The port is never shared with another process.
    bool bind(const std::string &host, int port);
    std::string bindError() const;
    // Serves until stop(); returns false when listening failed.
    bool run();
    // From any thread (a signal handler's thread included).
    void stop();

    // The whole handling of one request, without a socket: what run() does
    // for each request after the library has read it.
    static Answer dispatch(const Router &router, const Middleware &outer, Request &request,
                           std::string_view rawPath);
    // The same for a request whose route was already looked up.
    static Answer dispatchMatched(const std::optional<RouteMatch> &match, const Middleware &outer,
                                  Request &request);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace server
