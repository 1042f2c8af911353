/*
 * Turns requests into answers by calling HttpServer::dispatch directly on a router filled with
 * tiny handlers. Qt Test runs initTestCase before the test slots, so they find the routes in
 * m_router and add none of their own. The first two tests go through the dispatch() helper, which
 * builds a fresh Request each time, and then compare the returned Answer. The last one needs no
 * router and runs a middleware chain by itself.
 */
#include "server/http/http_error.h"
#include "server/http/http_server.h"

#include <QtTest>

using namespace server;

// The handling of one request without a socket: lookup, body limit, outer
// middleware and the mapping of failures to answers.
class DispatchTest : public QObject
{
    Q_OBJECT

private:
    Router m_router;

    // The default outer is an empty Middleware, so a route runs with nothing around it unless a
    // test passes one. The path goes in twice, in the request and as the last argument, and both
    // must agree.
    Answer dispatch(Method method, const std::string &path, std::string body = {}, const Middleware &outer = {})
    {
        Request request(method, path, {}, {}, std::move(body), "127.0.0.1");
        request.setRequestId("6f1f9c1e-8d2b-4c43-9a51-0f6a2b1c3d4e");
        return HttpServer::dispatch(m_router, outer, request, path);
    }

private slots:
    void initTestCase()
    {
        m_router.add(Method::Get, "/v1/ok", [](Request &) { return Answer::ok(Json::parse(R"({"a":1})")); });
        // The return type is spelled out because a lambda that only throws would be deduced to
        // return void, which does not fit a handler returning Answer.
        m_router.add(Method::Post, "/v1/refuse", [](Request &) -> Answer {
            throw Unprocessable("Indique um montante superior a zero.");
        });
        m_router.add(Method::Post, "/v1/crash", [](Request &) -> Answer {
            throw std::runtime_error("SELECT secret FROM somewhere failed");
        });
        // An int is no std::exception, so a catch of that type alone would let it through.
        m_router.add(Method::Post, "/v1/odd", [](Request &) -> Answer { throw 42; });
        m_router.add(Method::Post, "/v1/echo/{id}", [](Request &request) {
            return Answer::ok(Json(request.capture("id")));
        });
        m_router.add(Method::Post, "/v1/big", [](Request &) { return Answer::noContent(); }, RouteOptions{10});
        m_router.add(Method::Get, "/v1/busy", [](Request &) -> Answer {
            throw ServiceUnavailable().withHeader("Retry-After", "1");
        });
    }

    void answersAndFailures()
    {
        Answer answer = dispatch(Method::Get, "/v1/ok");
        QCOMPARE(answer.status(), 200);
        QCOMPARE(answer.contentType(), std::string("application/json; charset=utf-8"));

        answer = dispatch(Method::Get, "/v1/missing");
        QCOMPARE(answer.status(), 404);
        QCOMPARE(answer.jsonBody(), Json::parse(R"({"message":"Cannot GET /v1/missing"})"));
        // The path exists, but only for GET: another method gets the same kind of message as an
        // unknown path.
        answer = dispatch(Method::Delete, "/v1/ok");
        QCOMPARE(answer.jsonBody(), Json::parse(R"({"message":"Cannot DELETE /v1/ok"})"));

        answer = dispatch(Method::Post, "/v1/refuse");
        QCOMPARE(answer.status(), 422);
        QCOMPARE(answer.jsonBody(), Json::parse(R"({"message":"Indique um montante superior a zero."})"));

        for (const char *path : {"/v1/crash", "/v1/odd"}) {
            answer = dispatch(Method::Post, path);
            QCOMPARE(answer.status(), 500);
            // The text of the exception thrown by /v1/crash holds SELECT; it must not reach the
            // client.
            QVERIFY(answer.body().find("SELECT") == std::string::npos);
            QCOMPARE(answer.jsonBody()["message"], Json("Ocorreu um erro inesperado no servidor. Tente novamente mais tarde."));
        }

        answer = dispatch(Method::Post, "/v1/echo/x%20y");
        QCOMPARE(answer.jsonBody(), Json("x y"));

        // The route was added with a limit of 10: a body of exactly 10 bytes passes, 11 bytes are
        // refused.
        QCOMPARE(dispatch(Method::Post, "/v1/big", std::string(10, 'x')).status(), 204);
        answer = dispatch(Method::Post, "/v1/big", std::string(11, 'x'));
        QCOMPARE(answer.status(), 413);
        QCOMPARE(answer.jsonBody()["message"], Json("O pedido é demasiado grande."));

        answer = dispatch(Method::Get, "/v1/busy");
        QCOMPARE(answer.status(), 503);
        // The count is compared first because front() on an empty list is undefined; a failed
        // QCOMPARE leaves the test.
        QCOMPARE(answer.headers().size(), std::size_t(1));
        QCOMPARE(answer.headers().front().first, std::string("Retry-After"));
    }

    void theOuterMiddlewareWrapsEveryRoute()
    {
        int calls = 0;
        const Middleware outer = [&calls](Request &request, const Next &next) {
            ++calls;
            Answer answer = next(request);
            answer.setHeader("X-Seen", "yes");
            return answer;
        };
        const Answer answer = dispatch(Method::Get, "/v1/ok", {}, outer);
        QCOMPARE(calls, 1);
        QCOMPARE(answer.headers().front().second, std::string("yes"));
        dispatch(Method::Get, "/v1/missing", {}, outer);
        QCOMPARE(calls, 1);   // no route, nothing to wrap
    }

    void chainsMiddlewareInOrder()
    {
        std::string trace;
        const auto layer = [&trace](char name) {
            // The name is copied since the parameter is gone once layer() returns; trace outlives
            // the chain and can be held by reference.
            return Middleware([&trace, name](Request &request, const Next &next) {
                trace += name;
                return next(request);
            });
        };
        // Each layer writes its letter before calling next, so the first in the list is the
        // outermost and the handler's h comes last.
        Handler handler = chain({layer('a'), layer('b'), layer('c')}, [&trace](Request &) {
            trace += 'h';
            return Answer::noContent();
        });
        Request request;
        handler(request);
        QCOMPARE(trace, std::string("abch"));
    }
};

QTEST_GUILESS_MAIN(DispatchTest)
#include "dispatch_test.moc"
