#pragma once

#include "RouteRegistry.h"
#include "RouteSwitches.h"
#include "ServerRequest.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace server {

class ServerState;

// The sample content server on 127.0.0.1: answers the routes of the registry (and those added
// on the instance) on background threads, keeps a log of every request and applies per-route
// switches. In tests: SampleServer s; s.start(0) picks a free port; s.baseUrl() is the API base.
class SampleServer {
public:
    static constexpr int DefaultPort = 8765;

    explicit SampleServer(const QString &dataDir = QStringLiteral(BV_SERVER_DATA_DIR));
    ~SampleServer();
    SampleServer(const SampleServer &) = delete;
    SampleServer &operator=(const SampleServer &) = delete;

    // Starts listening on a background thread; port 0 picks a free port. Returns the port, or 0
    // when it could not listen (the port is taken, say).
    int start(int port = 0);
    // Prompt even while delayed requests are pending: their connections are dropped.
    void stop();
    bool isRunning() const;
    int port() const;
    QString baseUrl() const;                    // "http://127.0.0.1:<port>"
    QString url(const QString &path) const;     // baseUrl() + path
    QString dataDir() const;

    // Routes of this instance only; they are matched before the registry's.
    void addRoute(const QString &method, const QString &pattern, RouteHandler handler);
    void addFixtureRoute(const QString &method, const QString &pattern, const QString &file,
                         FixtureReply kind = FixtureReply::AsData);

    ServerState &state();

    // Every request in arrival order (logged when it arrives, before any delay). Control
    // requests (/__control/...) are not logged. The log keeps the latest 2000 requests.
    QList<ServerRequest> requests() const;
    // Those whose path (not the query) equals the given one, after slash collapsing.
    QList<ServerRequest> requests(const QString &path) const;
    void clearLog();

    // Switches are keyed by a route's pattern or by an exact path; an exact path wins.
    void setSwitches(const QString &routeOrPath, const RouteSwitches &switches);
    RouteSwitches switches(const QString &routeOrPath) const;
    void setDelay(const QString &routeOrPath, double seconds);
    void setDropConnection(const QString &routeOrPath);
    void setFailureStatus(const QString &routeOrPath, int httpStatus);
    void setErrorReply(const QString &routeOrPath, int code, const QString &msg);
    void setEmptyData(const QString &routeOrPath, EmptyData kind = EmptyData::Auto);
    void setMalformedBody(const QString &routeOrPath);
    // The reply announces its whole length but the connection closes after `bytes` bytes.
    void setCutBody(const QString &routeOrPath, int bytes);
    void clearSwitches(const QString &routeOrPath);
    void resetSwitches();

    // Holds (RouteSwitches::holdSeconds) count on the clock of whoever keeps the server, a test's
    // virtual clock say: each request a hold parks is told to `held`, on the server's thread, with
    // the hold's number and length, and waits unanswered until letGo(number). Without a listener
    // a hold waits in real time, as a delay does. stop() drops the parked requests' connections.
    void setHoldListener(std::function<void(quint64 number, double seconds)> held);
    void letGo(quint64 number);
    // The paths of the requests a hold keeps waiting now, one for each.
    QStringList heldPaths() const;

    // One line per answered request ("GET /columns?module_id=3 -> 200"); off by default.
    void setConsoleLog(std::function<void(const QString &)> sink);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace server
