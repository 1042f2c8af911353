/*
 * Lets a test send one request to the authentication routes and take the answer apart. The base
 * fixture makes the database and store, the services are built from them, and the routes are
 * registered last, so a finished fixture is ready for calls. The sign-in, refresh and current-user
 * helpers go through call(), which builds the request and dispatches it. The static helpers read
 * JSON, headers and redirect parameters from an answer, or turn a mailed link into a target for
 * the next call.
 */
#pragma once

#include "auth_store_fixture.h"

#include "server/auth/auth_routes.h"
#include "server/http/http_server.h"
#include "server/http/router.h"

#include <QUrl>
#include <QUrlQuery>

// The "/auth/v1" routes on a router of their own, called in-process through
// the same dispatch the HTTPS listener uses (route lookup, body limits,
// error mapping), without a socket.
struct AuthRoutesFixture : AuthStoreFixture
{
    server::Router router;
    auth::AuthServices services;

    explicit AuthRoutesFixture(const std::function<void(auth::AuthSettings &)> &adjust = {})
        : AuthStoreFixture([&](auth::AuthSettings &settings) {
            // These values are set before the test's own function runs, so a test can override
            // them. That function runs while the base is being built, before the router and
            // services exist, and must not touch them.
            settings.publicUrl = QStringLiteral("https://192.168.1.10:8443");
            settings.siteUrl = QStringLiteral("https://orbalend.exemplo.co.mz");
            settings.redirectAllowList = {QStringLiteral("orbalend://auth-callback")};
            settings.testMode = true;
            // Calling an empty std::function throws, and empty is the default here.
            if (adjust)
                adjust(settings);
        })
        , services{*database, *store, {}}
    {
        auth::registerAuthRoutes(router, services);
    }

    struct Call
    {
        Call(server::Method method, std::string target, std::string body = {},
             std::optional<QByteArray> bearer = std::nullopt)
            : method(method), target(std::move(target)), body(std::move(body)), bearer(std::move(bearer))
        {
        }

        server::Method method;
        std::string target;                   // path and query, as sent
        std::string body;
        // Without a value no Authorization header is sent. An empty byte array still sends "Bearer
        // " with nothing after it.
        std::optional<QByteArray> bearer;
        // Set this to false to send no key at all, because an empty apiKey selects the
        // installation's key.
        bool withApiKey = true;
        std::string apiKey;                   // the installation's key when empty
    };

    server::Answer call(const Call &call)
    {
        std::vector<server::Request::Header> headers;
        if (call.withApiKey)
            headers.emplace_back("apikey", call.apiKey.empty() ? store->settings().publishableKey.toStdString()
                                                               : call.apiKey);
        if (call.bearer)
            headers.emplace_back("Authorization", "Bearer " + call.bearer->toStdString());
        if (!call.body.empty())
            headers.emplace_back("Content-Type", "application/json; charset=utf-8");
        // Only the first question mark splits the target: "/auth/v1/user?a=b" gives the path
        // "/auth/v1/user" and the query "a=b". Without one, find returns npos, substr takes the
        // whole target as the path, and the query stays empty.
        const std::size_t question = call.target.find('?');
        const std::string rawPath = call.target.substr(0, question);
        const std::string rawQuery = question == std::string::npos ? std::string() : call.target.substr(question + 1);
        // The request holds the decoded path and the query as sent, while dispatch also receives
        // the path as sent.
        server::Request request(call.method, server::decodeQueryComponent(rawPath, false), rawQuery,
                                std::move(headers), call.body, "127.0.0.1");
        request.setRequestId("test");
        return server::HttpServer::dispatch(router, {}, request, rawPath);
    }

    server::Answer signIn(const QString &email, const QString &password)
    {
        Json body = {{"email", email.toStdString()}, {"password", password.toStdString()}};
        return call({server::Method::Post, "/auth/v1/token?grant_type=password", body.dump()});
    }

    server::Answer refresh(const std::string &refreshToken)
    {
        Json body = {{"refresh_token", refreshToken}};
        return call({server::Method::Post, "/auth/v1/token?grant_type=refresh_token", body.dump()});
    }

    server::Answer currentUser(const std::string &accessToken)
    {
        return call({server::Method::Get, "/auth/v1/user", {}, QByteArray::fromStdString(accessToken)});
    }

    static Json json(const server::Answer &answer) { return Json::parse(answer.body()); }

    static std::string header(const server::Answer &answer, std::string_view name)
    {
        for (const auto &[key, value] : answer.headers()) {
            // The sizes are compared first because std::equal reads as many characters of name as
            // key has, and would run past the end of a shorter name.
            if (key.size() == name.size()
                && std::equal(key.begin(), key.end(), name.begin(),
                              [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return value;
        }
        // A header sent with an empty value gives the same result as a missing one.
        return {};
    }

    // The parameters of a redirect's fragment.
    static QUrlQuery fragmentOf(const server::Answer &answer)
    {
        // The fragment stays encoded until QUrlQuery has split it, so an escaped "&" or "=" inside
        // a value does not break it in two. Without a Location header the result is an empty
        // query.
        return QUrlQuery(QUrl(QString::fromStdString(header(answer, "Location"))).fragment(QUrl::FullyEncoded));
    }

    // The query of a path that goes to the verification route, as the
    // user's system opens a mailed link.
    static std::string targetOfLink(const QString &link)
    {
        const QUrl url(link);
        // Scheme, host and port are dropped, as call() takes only path and query. Escapes are
        // kept, so the route receives the link's parameters as they were mailed.
        return QString(url.path(QUrl::FullyEncoded) + u'?' + url.query(QUrl::FullyEncoded)).toStdString();
    }
};
