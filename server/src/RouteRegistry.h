// How to add endpoints to the sample content server
// ---------------------------------------------------
// Create a file server/src/routes/<Area>Routes.cpp (it is picked up by the build, no CMake edit)
// and register routes at namespace scope; nothing else needs editing:
//
//     #include "RouteRegistry.h"
//
//     namespace server {
//
//     // The file's content is the envelope's data: {"code":0,"msg":"","data":<file>}.
//     BV_ROUTE_FIXTURE("GET", "/columns", "columns.json")
//     // "{1}", "{2}" in the file name are the pattern's captures (only [A-Za-z0-9_.-] accepted).
//     BV_ROUTE_FIXTURE("GET", "/content/(\\d+)", "content/{1}.json")
//     // The file is the whole reply, sent as it stands (envelope included).
//     BV_ROUTE_FIXTURE_REPLY("GET", "/app/5/aboutus", "aboutus_reply.json")
//
//     // A handler with state; the pattern is a regular expression matched against the whole path.
//     BV_ROUTE("POST", "/content/(\\d+)/comment")(ServerRequest &request, ServerState &state)
//     {
//         if (request.param("content").isEmpty())
//             return error(1, QStringLiteral("评论内容不能为空"));
//         const QString contentId = request.pathParam(1);
//         QJsonObject comment { { "id", state.nextId("comment") }, { "content", request.param("content") } };
//         state.update("comments", [&](QJsonObject &area) {
//             QJsonArray list = area.value(contentId).toArray();
//             list.append(comment);
//             area.insert(contentId, list);
//         });
//         return ok(comment);
//     }
//
//     } // namespace server
//
// Fixture files live in server/data/ (relative paths, read on every request, "{{base}}" replaced
// by "http://127.0.0.1:<port>" of the serving server). A missing fixture answers HTTP 404 with
// {"code":404,...}. Handlers read request.query / request.form / request.files / request.headers,
// request.param(name) (form first, then query) and request.fixture("file.json"); they answer
// ok(data), error(code, msg), ServerReply::json(doc), ServerReply::raw(bytes, type) or
// ServerReply::httpError(status). They run on server threads: keep state in ServerState only.
//
// Matching: the method ("GET" also answers HEAD; "*" any method) and the whole decoded path,
// with repeated slashes collapsed ("//columns" matches "/columns"). Routes a test adds on its
// server instance come first; then literal patterns; then longer patterns before shorter ones.
// Do not register one method and pattern twice (a test checks this).
#pragma once

#include "ServerReply.h"
#include "ServerRequest.h"
#include "ServerState.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <mutex>

namespace server {

using RouteHandler = std::function<ServerReply(ServerRequest &, ServerState &)>;

enum class FixtureReply {
    AsData,      // the file is the envelope's data
    WholeReply,  // the file is the complete reply
};

struct Route {
    QString method;
    QString pattern;
    RouteHandler handler;
};

// The routes every server instance answers, filled at start-up by the registrars of the route
// files.
class RouteRegistry {
public:
    static RouteRegistry &global();

    void add(const QString &method, const QString &pattern, RouteHandler handler);
    void addFixture(const QString &method, const QString &pattern, const QString &file,
                    FixtureReply kind = FixtureReply::AsData);
    // In matching order.
    QList<Route> routes() const;

    static RouteHandler fixtureHandler(const QString &file, FixtureReply kind);

private:
    mutable std::mutex m_mutex;
    QList<Route> m_routes;
};

struct RouteRegistrar {
    RouteRegistrar(const char *method, const char *pattern, ServerReply (*handler)(ServerRequest &, ServerState &));
    RouteRegistrar(const char *method, const char *pattern, const char *file, FixtureReply kind);
};

} // namespace server

#define BV_ROUTE_CONCAT_INNER(a, b) a##b
#define BV_ROUTE_CONCAT(a, b) BV_ROUTE_CONCAT_INNER(a, b)

#define BV_ROUTE(method, pattern)                                                                  \
    static ::server::ServerReply BV_ROUTE_CONCAT(bvRouteHandler_, __LINE__)(::server::ServerRequest &, \
                                                                             ::server::ServerState &); \
    static const ::server::RouteRegistrar BV_ROUTE_CONCAT(bvRouteRegistrar_, __LINE__)(                \
        method, pattern, &BV_ROUTE_CONCAT(bvRouteHandler_, __LINE__));                             \
    static ::server::ServerReply BV_ROUTE_CONCAT(bvRouteHandler_, __LINE__)

#define BV_ROUTE_FIXTURE(method, pattern, file)                                                    \
    static const ::server::RouteRegistrar BV_ROUTE_CONCAT(bvRouteRegistrar_, __LINE__)(                \
        method, pattern, file, ::server::FixtureReply::AsData);

#define BV_ROUTE_FIXTURE_REPLY(method, pattern, file)                                              \
    static const ::server::RouteRegistrar BV_ROUTE_CONCAT(bvRouteRegistrar_, __LINE__)(                \
        method, pattern, file, ::server::FixtureReply::WholeReply);
