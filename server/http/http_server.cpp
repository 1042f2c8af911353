#include "server/http/http_server.h"

#include "server/http/error_mapping.h"
#include "server/http/http_error.h"
#include "server/http/request_id.h"
#include "server/http/server_log.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <chrono>

namespace server {

namespace {

std::string rawPathOf(const std::string &target)
{
    return target.substr(0, target.find_first_of("?#"));
}

std::string rawQueryOf(const std::string &target)
{
    const std::size_t question = target.find('?');
    if (question == std::string::npos)
        return {};
    const std::size_t hash = target.find('#', question);
    return target.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
}

Answer notFoundAnswer(std::string_view method, const std::string &path)
{
    Json body = Json::object();
    body["message"] = "Cannot " + std::string(method) + " " + path;
    return Answer::json(404, body);
}

void writeAnswer(const Answer &answer, const std::string &requestId, httplib::Response &response)
{
    response.status = answer.status();
    response.headers.clear();
    for (const auto &[name, value] : answer.headers())
        response.set_header(name, value);
    response.set_header("x-request-id", requestId);
    if (!answer.contentType().empty())
        response.set_content(answer.body(), answer.contentType().c_str());
    else
        response.body = answer.body();
}

// The library's own refusals (body over its cap, unreadable request line,
// a method we never registered) in our shape.
Answer libraryRefusal(const httplib::Request &request, int status)
{
    if (status == 413)
        return Answer::json(413, PayloadTooLarge().body());
    if (status == 404 || status == 405)
        return notFoundAnswer(request.method, rawPathOf(request.target.empty() ? request.path : request.target));
    Json body = Json::object();
    body["message"] = status >= 500 ? kUnexpectedFailureMessage : "O pedido não é válido.";
    return Answer::json(status, body);
}

} // namespace

struct HttpServer::Private
{
    const Router &router;
    HttpServerOptions options;
    std::unique_ptr<httplib::SSLServer> server;
};

Answer HttpServer::dispatch(const Router &router, const Middleware &outer, Request &request, std::string_view rawPath)
{
    try {
        const std::optional<RouteMatch> match = router.find(request.method(), rawPath);
        if (!match)
            return notFoundAnswer(methodName(request.method()), request.path());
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

HttpServer::HttpServer(const Router &router, HttpServerOptions options)
    : d(std::make_unique<Private>(Private{router, std::move(options), nullptr}))
{
    d->server = std::make_unique<httplib::SSLServer>(d->options.certificateFile.c_str(),
                                                     d->options.privateKeyFile.c_str());
    httplib::SSLServer &server = *d->server;
    const int threads = std::max(2, d->options.workerThreads);
    server.new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    server.set_payload_max_length(router.largestBodyLimit());
    // Without it, a small answer waits for the peer's delayed ACK (tens of ms).
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    // Each open connection holds a worker while it idles: keep idling short.
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(30);
    server.set_write_timeout(30);

    const auto handle = [this](const httplib::Request &libraryRequest, httplib::Response &libraryResponse) {
        const auto started = std::chrono::steady_clock::now();
        const std::optional<Method> method = methodFromName(libraryRequest.method);
        std::vector<Request::Header> headers(libraryRequest.headers.begin(), libraryRequest.headers.end());
        const std::string rawPath = rawPathOf(libraryRequest.target);
        Request request(method.value_or(Method::Get), decodeQueryComponent(rawPath, false),
                        rawQueryOf(libraryRequest.target), std::move(headers), libraryRequest.body,
                        libraryRequest.remote_addr);
        request.setRequestId(requestIdFor(request.header("x-request-id")));
        const SSL *ssl = libraryRequest.ssl;
        request.setConnectionDropper([ssl] {
            if (ssl) {
                const int socket = SSL_get_fd(ssl);
                if (socket >= 0)
                    ::shutdown(socket, SHUT_RDWR);
            }
        });
        const Answer answer = method ? dispatch(d->router, d->options.outer, request, rawPath)
                                     : notFoundAnswer(libraryRequest.method, request.path());
        writeAnswer(answer, request.requestId(), libraryResponse);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        logAccess(request.requestId(), libraryRequest.method, request.path(), answer.status(), request.logUser(),
                  elapsed.count());
    };
    server.Get(".*", handle);
    server.Post(".*", handle);
    server.Put(".*", handle);
    server.Patch(".*", handle);
    server.Delete(".*", handle);

    server.set_exception_handler([](const httplib::Request &libraryRequest, httplib::Response &libraryResponse,
                                    std::exception_ptr failure) {
        // Only reached when our own handling failed to answer; its detail
        // goes to the log, never to the client (the library would echo it
        // in a header).
        std::string detail = "unknown exception";
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            detail = error.what();
        } catch (...) {
        }
        const std::string requestId = newUuid();
        logLine(requestId + " " + libraryRequest.method + " unhandled failure: " + detail);
        Json body = Json::object();
        body["message"] = kUnexpectedFailureMessage;
        writeAnswer(Answer::json(500, body), requestId, libraryResponse);
    });
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request &libraryRequest,
                                                                     httplib::Response &libraryResponse) {
        if (libraryResponse.has_header("x-request-id"))
            return httplib::Server::HandlerResponse::Unhandled;   // one of our answers
        const auto received = libraryRequest.get_header_value("x-request-id");
        const std::string requestId = requestIdFor(received.empty() ? std::nullopt : std::optional(received));
        writeAnswer(libraryRefusal(libraryRequest, libraryResponse.status), requestId, libraryResponse);
        logAccess(requestId, libraryRequest.method, libraryRequest.path, libraryResponse.status, {}, 0);
        return httplib::Server::HandlerResponse::Handled;
    }));
}

HttpServer::~HttpServer()
{
    stop();
}

bool HttpServer::isValid() const
{
    return d->server && d->server->is_valid();
}

bool HttpServer::bind(const std::string &host, int port)
{
    return isValid() && d->server->bind_to_port(host, port);
}

bool HttpServer::run()
{
    return d->server->listen_after_bind();
}

void HttpServer::stop()
{
    if (d && d->server && d->server->is_running())
        d->server->stop();
}

} // namespace server
