#pragma once

#include "server/http/middleware.h"
#include "server/http/router.h"

#include <memory>
#include <string>

// The HTTPS listener: binds the routing table to the HTTP library (one
// process, a pool of worker threads, keep-alive). The library stays inside
// http_server.cpp, so it can be replaced without touching a handler.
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
    // One worker serves one connection for as long as it is kept alive, so
    // there must be room for every client's few parallel connections.
    int workerThreads = 32;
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
    // Binds the listening socket; false when the address is taken or wrong.
    bool bind(const std::string &host, int port);
    // Serves until stop(); returns false when listening failed.
    bool run();
    // From any thread (a signal handler's thread included).
    void stop();

    // The whole handling of one request, without a socket: what run() does
    // for each request after the library has read it.
    static Answer dispatch(const Router &router, const Middleware &outer, Request &request,
                           std::string_view rawPath);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace server
