/*
 * Opens one verified TLS connection in the constructor and reuses it for each request, so
 * connecting and the handshake stay out of the cost of a send. Calls run one after another: each
 * writes a request, waits for the full response and keeps its status and body size. Setup failures
 * throw, while a failed exchange comes back as an empty optional.
 */
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The benches' HTTPS client: one blocking keep-alive TLS connection to a
// server on loopback, checking its certificate against a given authority.
namespace bench {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

// One keep-alive TLS connection that checks the server's certificate
// against the installation's own authority.
class Client
{
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Result
    {
        int status = 0;
        std::size_t bodySize = 0;
    };

    Client(int port, const std::string &caFile, std::string token)
        : m_tls(net::ssl::context::tls_client), m_token(std::move(token))
    {
        // The authority and verify mode go in before the stream is made, as a TLS stream takes its
        // verify mode from the context at creation.
        m_tls.load_verify_file(caFile);
        m_tls.set_verify_mode(net::ssl::verify_peer);
        m_stream.emplace(m_io, m_tls);
        net::ip::tcp::resolver resolver(m_io);
        beast::get_lowest_layer(*m_stream).connect(resolver.resolve("127.0.0.1", std::to_string(port)));
        // Small requests leave at once instead of waiting for earlier data to be acknowledged.
        beast::get_lowest_layer(*m_stream).socket().set_option(net::ip::tcp::no_delay(true));
        m_stream->handshake(net::ssl::stream_base::client);
    }

    std::optional<Result> send(http::verb method, const std::string &target, const Headers &headers = {},
                               const std::string &body = {})
    {
        http::request<http::string_body> request(method, target, 11);
        request.set(http::field::host, "127.0.0.1");
        if (!m_token.empty())
            request.set(http::field::authorization, "Bearer " + m_token);
        // set replaces a field of the same name, so a caller's header wins over the ones above,
        // but the JSON content type below wins when there is a body.
        for (const auto &[name, value] : headers)
            request.set(name, value);
        if (!body.empty()) {
            request.set(http::field::content_type, "application/json; charset=utf-8");
            request.body() = body;
        }
        // Derives Content-Length from the body, so it must follow the body's assignment.
        request.prepare_payload();
        beast::error_code error;
        http::write(*m_stream, request, error);
        http::response<http::string_body> response;
        if (!error)
            http::read(*m_stream, m_buffer, response, error);
        // Empty means the exchange itself failed; an HTTP error such as 404 still returns a
        // Result.
        if (error)
            return std::nullopt;
        return Result{int(response.result_int()), response.body().size()};
    }

private:
    net::io_context m_io;
    net::ssl::context m_tls;
    // Optional because it is made after the context is configured; declared after m_io and m_tls
    // so that it is destroyed before them.
    std::optional<beast::ssl_stream<beast::tcp_stream>> m_stream;
    // Kept between calls, since a read may take in bytes beyond the current response.
    beast::flat_buffer m_buffer;
    std::string m_token;
};

} // namespace bench
