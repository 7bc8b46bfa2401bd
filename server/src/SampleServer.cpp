#include "SampleServer.h"

#include "ServerState.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace server {

namespace {

// Once the log passes this many entries, the oldest request is dropped for each new one.
constexpr qsizetype MaxLoggedRequests = 2000;
// Requests under this prefix are neither logged nor affected by switches, so tests can change
// switches even while a route misbehaves.
constexpr auto ControlPrefix = "/__control/";

// The length comes from the std::string, so bytes after an embedded NUL are kept.
QString fromStd(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Trailing slashes stay: "//columns/" becomes "/columns/". An empty path becomes "/".
QString collapseSlashes(const QString &path)
{
    static const QRegularExpression s_slashes(QStringLiteral("/{2,}"));
    QString collapsed = path;
    collapsed.replace(s_slashes, QStringLiteral("/"));
    return collapsed.isEmpty() ? QStringLiteral("/") : collapsed;
}

// application/x-www-form-urlencoded: '+' is a space, then percent-decoding.
QMultiMap<QString, QString> parseFormText(const QByteArray &text)
{
    QMultiMap<QString, QString> fields;
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        QByteArray key = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        key.replace('+', ' ');
        value.replace('+', ' ');
        fields.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return fields;
}

// -1 never equals a real port, so sockets of other families never match.
int socketPort(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// The HTTP library does not hand its socket to handlers. The connection being served is the one
// socket of this process whose local port is the server's and whose peer port is the client's;
// shutting it down (the library still closes it) ends the exchange without a byte of reply.
void shutDownConnection(int localPort, int remotePort)
{
    // The strtol check skips "." and "..". Skipping the directory's own descriptor avoids asking
    // it anything. Listening sockets have no peer, so getpeername excludes them. The walk stops at
    // the first match.
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return;
    while (dirent *entry = readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(folder))
            continue;
        // The socket calls alone pick out the sockets (they fail on anything else): the walk
        // meets the descriptors of other threads, files being closed among them, and asks them
        // no more than that.
        sockaddr_storage local {};
        sockaddr_storage peer {};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (getsockname(int(fd), reinterpret_cast<sockaddr *>(&local), &localLength) != 0
            || getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0)
            continue;
        if (socketPort(local) == localPort && socketPort(peer) == remotePort) {
            shutdown(int(fd), SHUT_RDWR);
            break;
        }
    }
    closedir(folder);
}

// Auto and Off both follow the current value's kind. For example, {"list":[]} becomes {}, [1,2]
// becomes [], and a string or number becomes null.
QJsonValue emptyOfKind(EmptyData kind, const QJsonValue &current)
{
    switch (kind) {
    case EmptyData::EmptyArray:
        return QJsonArray();
    case EmptyData::EmptyObject:
        return QJsonObject();
    case EmptyData::Null:
        return QJsonValue();
    case EmptyData::Auto:
    case EmptyData::Off:
        break;
    }
    if (current.isArray())
        return QJsonArray();
    if (current.isObject())
        return QJsonObject();
    return QJsonValue();
}

// Raw replies become an empty body with their content type and status unchanged.
void makeEmpty(ServerReply &reply, EmptyData kind)
{
    if (reply.isEnvelope()) {
        reply.setData(emptyOfKind(kind, reply.data()));
    } else if (reply.isJson()) {
        QJsonValue document = reply.data();
        // A whole-reply fixture: empty its envelope's data, not the envelope.
        if (document.isObject() && document.toObject().contains(QStringLiteral("data"))) {
            QJsonObject object = document.toObject();
            object.insert(QStringLiteral("data"), emptyOfKind(kind, object.value(QStringLiteral("data"))));
            reply.setData(object);
        } else {
            reply.setData(emptyOfKind(kind, document));
        }
    } else {
        reply = ServerReply::raw(QByteArray(), reply.contentType(), reply.httpStatus());
    }
}

// These names are what the control switch's empty= accepts. Off maps to an empty string and is
// never among the kinds the parser tries, so an unknown or missing name leaves Off.
QString emptyDataName(EmptyData kind)
{
    switch (kind) {
    case EmptyData::Off:
        return {};
    case EmptyData::Auto:
        return QStringLiteral("auto");
    case EmptyData::EmptyArray:
        return QStringLiteral("array");
    case EmptyData::EmptyObject:
        return QStringLiteral("object");
    case EmptyData::Null:
        return QStringLiteral("null");
    }
    return {};
}

// An unset cut reads as -1. "code" and "msg" appear only when an error code is set.
QJsonObject switchesJson(const RouteSwitches &switches)
{
    QJsonObject object {
        { QStringLiteral("delay"), switches.delaySeconds },
        { QStringLiteral("drop"), switches.dropConnection },
        { QStringLiteral("status"), switches.httpStatus },
        { QStringLiteral("empty"), emptyDataName(switches.emptyData) },
        { QStringLiteral("malformed"), switches.malformedBody },
        { QStringLiteral("cut"), switches.cutBodyAt ? *switches.cutBodyAt : -1 },
        { QStringLiteral("times"), switches.times },
    };
    if (switches.code) {
        object.insert(QStringLiteral("code"), *switches.code);
        object.insert(QStringLiteral("msg"), switches.msg);
    }
    return object;
}

// Fields whose values the request log and the console never show: passwords, verification and
// authorisation codes, tokens, app keys and secrets. (The in-process log keeps them for the tests
// that check what was sent.)
bool isSecretField(const QString &name)
{
    static const QStringList s_exact { QStringLiteral("verifyCode"), QStringLiteral("pwd"), QStringLiteral("code"),
                                       QStringLiteral("access_token"), QStringLiteral("accessToken"),
                                       QStringLiteral("refresh_token"), QStringLiteral("appkey") };
    return name.contains(QLatin1String("password"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("secret"), Qt::CaseInsensitive)
        || s_exact.contains(name, Qt::CaseInsensitive);
}

// The target with the values of secret query fields replaced by "***".
QString shownTarget(const QString &target)
{
    const qsizetype question = target.indexOf(QLatin1Char('?'));
    if (question < 0)
        return target;
    QStringList pairs = target.mid(question + 1).split(QLatin1Char('&'));
    for (QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals < 0 ? pair.size() : equals).toUtf8()));
        if (equals >= 0 && isSecretField(name))
            pair = pair.left(equals + 1) + QStringLiteral("***");
    }
    return target.left(question + 1) + pairs.join(QLatin1Char('&'));
}

// Files appear by name, type and size, never by content. A field sent twice ends as one key, since
// a JSON object holds each key once.
QJsonObject requestJson(const ServerRequest &request)
{
    auto mapJson = [](const QMultiMap<QString, QString> &map) {
        QJsonObject object;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), isSecretField(it.key()) ? QStringLiteral("***") : it.value());
        return object;
    };
    QJsonArray files;
    for (const UploadedFile &file : request.files) {
        files.append(QJsonObject { { QStringLiteral("name"), file.name },
                                   { QStringLiteral("filename"), file.filename },
                                   { QStringLiteral("contentType"), file.contentType },
                                   { QStringLiteral("size"), qint64(file.size()) } });
    }
    QJsonObject headers;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        headers.insert(it.key(), it.value());
    return QJsonObject {
        { QStringLiteral("method"), request.method },
        { QStringLiteral("path"), request.path },
        { QStringLiteral("target"), shownTarget(request.target) },
        { QStringLiteral("route"), request.route },
        { QStringLiteral("query"), mapJson(request.query) },
        { QStringLiteral("form"), mapJson(request.form) },
        { QStringLiteral("files"), files },
        { QStringLiteral("headers"), headers },
        { QStringLiteral("receivedAt"), request.receivedAt.toString(Qt::ISODateWithMs) },
    };
}

// Holds each pattern's expression, compiled once when routes are added or the server starts,
// rather than for every request.
struct CompiledRoute {
    Route route;
    QRegularExpression expression;
};

// anchoredPattern makes a pattern match only the whole path, so "/content/(\\d+)" does not answer
// "/content/5/comment". A pattern that fails to compile never matches.
QList<CompiledRoute> compile(const QList<Route> &routes)
{
    QList<CompiledRoute> compiled;
    for (const Route &route : routes) {
        compiled.append({ route, QRegularExpression(QRegularExpression::anchoredPattern(route.pattern),
                                                    QRegularExpression::UseUnicodePropertiesOption) });
    }
    return compiled;
}

} // namespace

// port is atomic because worker threads read it through baseUrl while start writes it. The
// consoleLog and holdListener callbacks are copied under mutex and called outside it, so they may
// call back into the server.
struct SampleServer::Impl {
    QString dataDir;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    std::atomic<int> port { 0 };
    ServerState state;

    mutable std::mutex mutex;
    QList<CompiledRoute> instanceRoutes;
    QList<CompiledRoute> globalRoutes;
    QList<ServerRequest> log;
    QHash<QString, RouteSwitches> switches;
    std::function<void(const QString &)> consoleLog;

    std::function<void(quint64, double)> holdListener;

    std::mutex stopMutex; // guards the five members below
    std::condition_variable stopCondition;
    bool stopping { false };
    quint64 lastHold { 0 };
    // The requests a hold keeps waiting, by number: their paths.
    std::map<quint64, QString> parked;
    // Let go before their request was parked (the listener's owner was quick).
    std::set<quint64> letGoEarly;

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port.load()); }

    ServerRequest makeRequest(const httplib::Request &raw) const;
    void handle(const httplib::Request &raw, httplib::Response &response);
    ServerReply answer(ServerRequest &request, const CompiledRoute *route, const QString &pathMatchedMethod);
    ServerReply control(const ServerRequest &request);
    std::optional<RouteSwitches> takeSwitches(const ServerRequest &request);
    // False when stop() cut the wait short.
    bool waitFor(double seconds);
    // Parks the request until it is let go; false when stop() came first.
    bool hold(const ServerRequest &request, double seconds);
};

// Header names are lowercased so header("content-type") finds any spelling. Multipart parts
// without a file name join form; parts with one go to files. A urlencoded body also fills form;
// any other body stays only in body. The query string is parsed from the raw target with the same
// decoding as forms.
ServerRequest SampleServer::Impl::makeRequest(const httplib::Request &raw) const
{
    ServerRequest request;
    request.method = fromStd(raw.method).toUpper();
    request.target = fromStd(raw.target);
    request.path = collapseSlashes(fromStd(raw.path));
    request.receivedAt = QDateTime::currentDateTimeUtc();
    request.baseUrl = baseUrl();
    request.dataDir = dataDir;
    const qsizetype question = request.target.indexOf(QLatin1Char('?'));
    if (question >= 0)
        request.query = parseFormText(request.target.mid(question + 1).toUtf8());
    for (const auto &[name, value] : raw.headers)
        request.headers.insert(fromStd(name).toLower(), fromStd(value));
    request.body = QByteArray(raw.body.data(), qsizetype(raw.body.size()));
    if (raw.is_multipart_form_data()) {
        for (const auto &[name, part] : raw.files) {
            if (part.filename.empty()) {
                request.form.insert(fromStd(part.name), fromStd(part.content));
            } else {
                request.files.append({ fromStd(part.name), fromStd(part.filename), fromStd(part.content_type),
                                       QByteArray(part.content.data(), qsizetype(part.content.size())) });
            }
        }
    } else if (request.header(QStringLiteral("content-type")).startsWith(QLatin1String("application/x-www-form-urlencoded"))) {
        request.form = parseFormText(request.body);
    }
    return request;
}

// An exact path is looked up before the route's pattern. For example, with entries for
// "/content/7" and "/content/(\\d+)", a request for /content/7 gets only the first. With times 2,
// the first call counts down to 1 and the second removes the entry; with times 0, the entry stays
// until cleared. The returned copy is taken before the count goes down.
std::optional<RouteSwitches> SampleServer::Impl::takeSwitches(const ServerRequest &request)
{
    std::lock_guard lock(mutex);
    auto it = switches.find(request.path);
    if (it == switches.end() && !request.route.isEmpty())
        it = switches.find(request.route);
    if (it == switches.end())
        return std::nullopt;
    const RouteSwitches taken = it.value();
    if (it->times > 0 && --it->times == 0)
        switches.erase(it);
    return taken;
}

// Returns false when stopping is set before the wait or during it. Otherwise it returns true once
// the seconds have passed.
bool SampleServer::Impl::waitFor(double seconds)
{
    std::unique_lock lock(stopMutex);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    return !stopCondition.wait_until(lock, limit, [this] { return stopping; });
}

// Without a listener the hold is a plain wait on real time. With a listener, the seconds are only
// passed on, and the wait lasts until letGo or stop. The listener is called with no lock held, so
// it may call letGo or heldPaths at once. letGoEarly catches a letGo that arrives before the
// request is parked. The erase after waking covers a wake caused by stop, which leaves the entry
// in place.
bool SampleServer::Impl::hold(const ServerRequest &request, double seconds)
{
    std::function<void(quint64, double)> listener;
    {
        std::lock_guard lock(mutex);
        listener = holdListener;
    }
    if (!listener)
        return waitFor(seconds);
    std::unique_lock lock(stopMutex);
    const quint64 number = ++lastHold;
    lock.unlock();
    // Told before it counts as held, so that whoever waits for the server to hold it hears of
    // it first.
    listener(number, seconds);
    lock.lock();
    if (letGoEarly.erase(number) != 0)
        return !stopping;
    parked.emplace(number, request.path);
    stopCondition.wait(lock, [this, number] { return stopping || !parked.contains(number); });
    parked.erase(number);
    return !stopping;
}

void SampleServer::Impl::handle(const httplib::Request &raw, httplib::Response &response)
{
    QElapsedTimer elapsed;
    elapsed.start();
    ServerRequest request = makeRequest(raw);

    // This default answers only if no branch below sets a reply.
    ServerReply reply = ServerReply::httpError(500);
    std::optional<int> cutAt;
    if (request.path.startsWith(QLatin1String(ControlPrefix))) {
        reply = control(request);
    } else {
        // HEAD is matched as GET. otherMethod keeps the last route whose pattern matched under
        // another method, so a path with no matching method answers 405, not 404.
        const QString matchMethod = request.method == QLatin1String("HEAD") ? QStringLiteral("GET") : request.method;
        const CompiledRoute *found = nullptr;
        QString otherMethod;
        QList<CompiledRoute> candidates;
        {
            std::lock_guard lock(mutex);
            // The route lists are copied under the lock and matched outside it, so addRoute on
            // another thread cannot change them mid-walk.
            candidates = instanceRoutes + globalRoutes;
        }
        for (const CompiledRoute &candidate : std::as_const(candidates)) {
            const QRegularExpressionMatch match = candidate.expression.match(request.path);
            if (!match.hasMatch())
                continue;
            if (candidate.route.method != QLatin1String("*") && candidate.route.method != matchMethod) {
                otherMethod = candidate.route.method;
                continue;
            }
            found = &candidate;
            request.route = candidate.route.pattern;
            request.pathParams = match.capturedTexts().mid(1);
            break;
        }
        {
            std::lock_guard lock(mutex);
            // Logging happens before any switch or handler runs. Delayed and dropped requests are
            // therefore logged too, with their route and captures but no reply.
            log.append(request);
            if (log.size() > MaxLoggedRequests)
                log.removeFirst();
        }
        const std::optional<RouteSwitches> switches = takeSwitches(request);
        if (switches && switches->delaySeconds > 0 && !waitFor(switches->delaySeconds)) {
            shutDownConnection(raw.local_port, raw.remote_port);
            return;
        }
        if (switches && switches->dropConnection) {
            shutDownConnection(raw.local_port, raw.remote_port);
            return;
        }
        // An HTTP status takes precedence over an error code, and both replace the handler, which
        // then never runs. Empty data, malformed body and cut body apply only to a handler's
        // reply. A malformed body keeps the handler's status.
        if (switches && switches->httpStatus) {
            reply = ServerReply::httpError(switches->httpStatus);
        } else if (switches && switches->code) {
            reply = error(*switches->code, switches->msg);
        } else {
            reply = answer(request, found, otherMethod);
            if (switches && switches->emptyData != EmptyData::Off)
                makeEmpty(reply, switches->emptyData);
            if (switches && switches->malformedBody) {
                reply = ServerReply::raw(R"({"code":0,"msg":"","data":{"list":[{"id":)",
                                         QStringLiteral("application/json; charset=utf-8"), reply.httpStatus());
            }
            if (switches)
                cutAt = switches->cutBodyAt;
        }
        // The reply is made as the request arrived; a hold keeps it on its way, as a slow network
        // does.
        if (switches && switches->holdSeconds > 0 && !hold(request, switches->holdSeconds)) {
            shutDownConnection(raw.local_port, raw.remote_port);
            return;
        }
    }

    response.status = reply.httpStatus();
    for (const auto &[name, value] : reply.headers())
        response.set_header(name.toStdString(), value.toStdString());
    const QByteArray body = reply.body();
    // The content length announced is the whole body, but only the first cutAt bytes are written
    // before the provider returns false and the connection closes. For example, a body of 10000
    // bytes cut at 8192 announces 10000 and sends 8192. A cut at or beyond the size sends the
    // whole body; a negative cut sends nothing.
    if (cutAt && *cutAt < body.size()) {
        const QByteArray sent = body.left(qMax(0, *cutAt));
        response.set_content_provider(size_t(body.size()), reply.contentType().toStdString(),
                                      [sent](size_t offset, size_t, httplib::DataSink &sink) {
                                          if (offset < size_t(sent.size()))
                                              sink.write(sent.constData() + offset, size_t(sent.size()) - offset);
                                          // Nothing more: the connection closes short of the announced length.
                                          return offset < size_t(sent.size());
                                      });
    } else {
        response.set_content(body.constData(), size_t(body.size()), reply.contentType().toStdString());
    }

    std::function<void(const QString &)> sink;
    {
        std::lock_guard lock(mutex);
        sink = consoleLog;
    }
    // Requests that return early (dropped, or stopped during a delay or hold) never reach this
    // line, so they print nothing.
    if (sink) {
        sink(QStringLiteral("%1 %2 -> %3 (%4 ms)")
                 .arg(request.method, shownTarget(request.target))
                 .arg(reply.httpStatus())
                 .arg(elapsed.elapsed()));
    }
}

// Handler exceptions become an HTTP 500 envelope carrying the exception's message, so one failing
// handler cannot take down a worker thread.
ServerReply SampleServer::Impl::answer(ServerRequest &request, const CompiledRoute *route, const QString &otherMethod)
{
    if (!route) {
        if (!otherMethod.isEmpty()) {
            return error(405, QStringLiteral("%1 %2 expects %3").arg(request.method, request.path, otherMethod), QJsonValue())
                .setHttpStatus(405);
        }
        return error(404, QStringLiteral("no route for %1 %2").arg(request.method, request.path), QJsonValue())
            .setHttpStatus(404);
    }
    try {
        return route->route.handler(request, state);
    } catch (const std::exception &failure) {
        return error(500, QString::fromUtf8(failure.what()), QJsonValue()).setHttpStatus(500);
    } catch (...) {
        return error(500, QStringLiteral("handler failed"), QJsonValue()).setHttpStatus(500);
    }
}

// Switches and the log for the standalone server, where no test holds the object:
//   /__control/switch?route=/columns&delay=2&drop=1&status=500&code=7&msg=...&empty=auto|array|object|null&malformed=1&cut=8192&times=1
//   /__control/clear?route=/columns    /__control/reset    /__control/requests    /__control/clear-log
//   /__control/reset-state
//   /__control/outbox (what was sent to phones and mailboxes)
//   /__control/clock?advance=61 (seconds) or ?offset=0: the server clock moves without waiting
ServerReply SampleServer::Impl::control(const ServerRequest &request)
{
    const QString action = request.path.mid(qsizetype(qstrlen(ControlPrefix)));
    const QString route = request.param(QStringLiteral("route"));
    std::lock_guard lock(mutex);
    if (action == QLatin1String("switch")) {
        if (route.isEmpty())
            return error(400, QStringLiteral("route missing")).setHttpStatus(400);
        RouteSwitches set;
        set.delaySeconds = request.param(QStringLiteral("delay")).toDouble();
        set.dropConnection = request.param(QStringLiteral("drop")) == QLatin1String("1");
        set.httpStatus = request.param(QStringLiteral("status")).toInt();
        if (request.hasParam(QStringLiteral("code"))) {
            set.code = request.param(QStringLiteral("code")).toInt();
            set.msg = request.param(QStringLiteral("msg"));
        }
        const QString empty = request.param(QStringLiteral("empty"));
        for (EmptyData kind : { EmptyData::Auto, EmptyData::EmptyArray, EmptyData::EmptyObject, EmptyData::Null }) {
            if (empty == emptyDataName(kind))
                set.emptyData = kind;
        }
        set.malformedBody = request.param(QStringLiteral("malformed")) == QLatin1String("1");
        if (request.hasParam(QStringLiteral("cut")))
            set.cutBodyAt = request.param(QStringLiteral("cut")).toInt();
        set.times = request.param(QStringLiteral("times")).toInt();
        switches.insert(route, set);
        return ok(switchesJson(set));
    }
    if (action == QLatin1String("clear")) {
        switches.remove(route);
        return ok();
    }
    if (action == QLatin1String("reset")) {
        switches.clear();
        return ok();
    }
    if (action == QLatin1String("requests")) {
        QJsonArray entries;
        for (const ServerRequest &entry : std::as_const(log))
            entries.append(requestJson(entry));
        return ok(entries);
    }
    if (action == QLatin1String("clear-log")) {
        log.clear();
        return ok();
    }
    if (action == QLatin1String("reset-state")) {
        state.clear();
        return ok();
    }
    if (action == QLatin1String("outbox"))
        return ok(state.outbox());
    if (action == QLatin1String("clock")) {
        // When both offset and advance are given, the offset is set first and then advanced.
        // Seconds are turned into milliseconds, so advance=1.5 moves the clock 1500 ms.
        if (request.hasParam(QStringLiteral("offset")))
            state.setClockOffset(qint64(request.param(QStringLiteral("offset")).toDouble() * 1000));
        if (request.hasParam(QStringLiteral("advance")))
            state.advanceClock(qint64(request.param(QStringLiteral("advance")).toDouble() * 1000));
        return ok(QJsonObject { { QStringLiteral("offset"), double(state.clockOffset()) / 1000 } });
    }
    return error(404, QStringLiteral("unknown control %1").arg(action), QJsonValue()).setHttpStatus(404);
}

SampleServer::SampleServer(const QString &dataDir)
    : d(std::make_unique<Impl>())
{
    // The path is made absolute once, so fixtures still resolve if the working directory changes
    // later.
    d->dataDir = QDir(dataDir).absolutePath();
}

SampleServer::~SampleServer()
{
    stop();
}

int SampleServer::start(int port)
{
    // A running server keeps its port; a second start changes nothing.
    if (d->thread.joinable())
        return d->port;
    {
        std::lock_guard lock(d->stopMutex);
        // Cleared so that a server started again does not cut every delay and hold short at once.
        d->stopping = false;
    }
    {
        std::lock_guard lock(d->mutex);
        // Global routes are read once per start. Routes registered later are seen only after a
        // restart; instance routes added with addRoute are seen at once.
        d->globalRoutes = compile(RouteRegistry::global().routes());
    }
    d->http = std::make_unique<httplib::Server>();
    auto &http = *d->http;
    // One request per connection: no idle keep-alive connection can hold stop() or a worker.
    http.set_keep_alive_max_count(1);
    // Headers and body go out in separate writes; without this, delayed acknowledgements add
    // 40 ms to every reply.
    http.set_tcp_nodelay(true);
    // The library's default SO_REUSEPORT would let a second server share a taken port.
    http.set_socket_options([](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // At most 32 requests are served together. A delayed or held request keeps its worker busy for
    // the whole wait.
    http.new_task_queue = [] { return new httplib::ThreadPool(32); };
    const auto handler = [impl = d.get()](const httplib::Request &request, httplib::Response &response) {
        impl->handle(request, response);
    };
    const std::string everything = ".*";
    http.Get(everything, handler);
    http.Post(everything, handler);
    http.Put(everything, handler);
    http.Patch(everything, handler);
    http.Delete(everything, handler);
    http.Options(everything, handler);

    int bound = 0;
    // Port 0 asks the system for a free port. On failure the library object is dropped and 0 is
    // returned, so isRunning stays false.
    if (port == 0)
        bound = http.bind_to_any_port("127.0.0.1");
    else
        bound = http.bind_to_port("127.0.0.1", port) ? port : 0;
    if (bound <= 0) {
        d->http.reset();
        d->port = 0;
        return 0;
    }
    d->port = bound;
    // listening also becomes true when listen_after_bind returns at once. Without it, a loop that
    // never ran would keep the wait below spinning for ever.
    auto listening = std::make_shared<std::atomic<bool>>(false);
    d->thread = std::thread([impl = d.get(), listening] {
        impl->http->listen_after_bind();
        *listening = true;
    });
    // The library's stop() does nothing until the loop has begun: wait for it, so an immediate
    // stop() cannot leave the thread listening for ever.
    while (!d->http->is_running() && !*listening)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

void SampleServer::stop()
{
    if (!d->thread.joinable())
        return;
    {
        std::lock_guard lock(d->stopMutex);
        // stopping is set and waiters are woken before the library stops. Delays and holds inside
        // handlers then return, and the worker pool can finish, which the library's stop and the
        // join below need.
        d->stopping = true;
    }
    d->stopCondition.notify_all();
    d->http->stop();
    d->thread.join();
    d->http.reset();
}

bool SampleServer::isRunning() const
{
    // The thread stays joinable until stop joins it, even if listening has ended.
    return d->thread.joinable();
}

int SampleServer::port() const
{
    return d->port;
}

QString SampleServer::baseUrl() const
{
    return d->baseUrl();
}

QString SampleServer::url(const QString &path) const
{
    return d->baseUrl() + path;
}

QString SampleServer::dataDir() const
{
    return d->dataDir;
}

void SampleServer::addRoute(const QString &method, const QString &pattern, RouteHandler handler)
{
    std::lock_guard lock(d->mutex);
    // Only the method is uppercased; the pattern stays as given. Instance routes are tried before
    // all global routes, in the order they were added.
    d->instanceRoutes += compile({ Route { method.toUpper(), pattern, std::move(handler) } });
}

void SampleServer::addFixtureRoute(const QString &method, const QString &pattern, const QString &file,
                                   FixtureReply kind)
{
    addRoute(method, pattern, RouteRegistry::fixtureHandler(file, kind));
}

ServerState &SampleServer::state()
{
    return d->state;
}

QList<ServerRequest> SampleServer::requests() const
{
    // A copy of its own: with storage shared with the log, the serving thread's next append could
    // write into it while the caller still reads it.
    std::lock_guard lock(d->mutex);
    QList<ServerRequest> copy;
    copy.reserve(d->log.size());
    for (const ServerRequest &request : std::as_const(d->log))
        copy.append(request);
    return copy;
}

QList<ServerRequest> SampleServer::requests(const QString &path) const
{
    // The argument is collapsed like request paths, so "//columns" finds "/columns". Only the path
    // is compared, never the query.
    const QString wanted = collapseSlashes(path);
    QList<ServerRequest> matching;
    std::lock_guard lock(d->mutex);
    for (const ServerRequest &request : std::as_const(d->log)) {
        if (request.path == wanted)
            matching.append(request);
    }
    return matching;
}

void SampleServer::clearLog()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

void SampleServer::setSwitches(const QString &routeOrPath, const RouteSwitches &switches)
{
    std::lock_guard lock(d->mutex);
    // Switches that change nothing remove the entry, so a lookup by path falls back to the route's
    // pattern again.
    if (switches.isEmpty())
        d->switches.remove(routeOrPath);
    else
        d->switches.insert(routeOrPath, switches);
}

RouteSwitches SampleServer::switches(const QString &routeOrPath) const
{
    std::lock_guard lock(d->mutex);
    // A key with no entry gives default switches, which are empty.
    return d->switches.value(routeOrPath);
}

void SampleServer::setDelay(const QString &routeOrPath, double seconds)
{
    // Each setter starts from the switches already stored under that key. For example, setDelay
    // followed by setCutBody keeps both.
    RouteSwitches set = switches(routeOrPath);
    set.delaySeconds = seconds;
    setSwitches(routeOrPath, set);
}

void SampleServer::setDropConnection(const QString &routeOrPath)
{
    RouteSwitches set = switches(routeOrPath);
    set.dropConnection = true;
    setSwitches(routeOrPath, set);
}

void SampleServer::setFailureStatus(const QString &routeOrPath, int httpStatus)
{
    RouteSwitches set = switches(routeOrPath);
    set.httpStatus = httpStatus;
    setSwitches(routeOrPath, set);
}

void SampleServer::setErrorReply(const QString &routeOrPath, int code, const QString &msg)
{
    RouteSwitches set = switches(routeOrPath);
    set.code = code;
    set.msg = msg;
    setSwitches(routeOrPath, set);
}

void SampleServer::setEmptyData(const QString &routeOrPath, EmptyData kind)
{
    RouteSwitches set = switches(routeOrPath);
    set.emptyData = kind;
    setSwitches(routeOrPath, set);
}

void SampleServer::setMalformedBody(const QString &routeOrPath)
{
    RouteSwitches set = switches(routeOrPath);
    set.malformedBody = true;
    setSwitches(routeOrPath, set);
}

void SampleServer::setCutBody(const QString &routeOrPath, int bytes)
{
    RouteSwitches set = switches(routeOrPath);
    set.cutBodyAt = bytes;
    setSwitches(routeOrPath, set);
}

void SampleServer::clearSwitches(const QString &routeOrPath)
{
    std::lock_guard lock(d->mutex);
    d->switches.remove(routeOrPath);
}

void SampleServer::resetSwitches()
{
    std::lock_guard lock(d->mutex);
    d->switches.clear();
}

void SampleServer::setHoldListener(std::function<void(quint64 number, double seconds)> held)
{
    std::lock_guard lock(d->mutex);
    // The listener is called on the server's worker threads, once for each request that starts a
    // hold.
    d->holdListener = std::move(held);
}

void SampleServer::letGo(quint64 number)
{
    {
        std::lock_guard lock(d->stopMutex);
        // A number not yet parked is remembered in letGoEarly, so a letGo made from inside the
        // listener, before the request parks, still releases it.
        if (d->parked.erase(number) == 0) {
            d->letGoEarly.insert(number);
            return;
        }
    }
    // The notice is sent after the lock is released. Every hold shares one condition, so all are
    // woken, and each checks whether its own number was removed.
    d->stopCondition.notify_all();
}

QStringList SampleServer::heldPaths() const
{
    std::lock_guard lock(d->stopMutex);
    QStringList paths;
    // Paths come in order of hold number, as std::map keeps its keys sorted.
    for (const auto &[number, path] : d->parked)
        paths << path;
    return paths;
}

void SampleServer::setConsoleLog(std::function<void(const QString &)> sink)
{
    std::lock_guard lock(d->mutex);
    // The sink gets one line per answered request, with method, masked target, status and
    // milliseconds.
    d->consoleLog = std::move(sink);
}

} // namespace server
