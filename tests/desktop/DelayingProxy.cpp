/*
 * The delaying proxy, built on cpp-httplib. start registers one catch-all handler for six methods,
 * and Private::forward runs it on a pool worker. forward draws the request's hold from holdMs
 * using a per-key occurrence count, then sends a rebuilt request upstream on a fresh connection.
 * It waits out what is left of the hold, then rewrites the server's address in the reply to the
 * proxy's own. stop sets the shared stopping flag and wakes every held request through the
 * condition variable, then stops the server and joins its listening thread.
 */
#include "DelayingProxy.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <strings.h>
#include <thread>

namespace desktop {
namespace {

// Enough workers for every connection the program, its web engine and its picture loaders keep
// open at once: a worker stays with its connection while the connection is kept alive.
constexpr size_t kWorkers = 64;

// Header names compare without regard to case, so "content-type" matches "Content-Type".
bool sameName(const std::string &name, const char *other)
{
    return ::strcasecmp(name.c_str(), other) == 0;
}

// Headers about one hop, or ones the proxy sets itself (and the server library's own notes of
// the peer's address, which it files among the headers).
bool passesUpstream(const std::string &name)
{
    // Content-Length goes because a multipart body is rebuilt with a new length. Range goes
    // because the whole reply is fetched and the server library cuts the range when answering.
    // Accept-Encoding goes because text bodies are rewritten here as they arrive.
    static const char *const s_dropped[] = { "Host", "Connection", "Keep-Alive", "Proxy-Connection", "Transfer-Encoding",
                                             "TE", "Upgrade", "Content-Length", "Accept-Encoding", "Range",
                                             "REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT" };
    for (const char *dropped : s_dropped) {
        if (sameName(name, dropped))
            return false;
    }
    return true;
}

bool passesDownstream(const std::string &name)
{
    // set_content sets length and type again from the possibly rewritten body, so the upstream
    // values could no longer match it.
    static const char *const s_dropped[] = { "Connection", "Keep-Alive", "Transfer-Encoding", "Content-Length",
                                             "Content-Encoding", "Content-Type", "Content-Range" };
    for (const char *dropped : s_dropped) {
        if (sameName(name, dropped))
            return false;
    }
    return true;
}

bool isText(const std::string &contentType)
{
    // Only these types get the address rewrite. "application/json" matches through "json", and a
    // type such as "image/svg+xml" counts as text through "xml".
    return contentType.rfind("text/", 0) == 0 || contentType.find("json") != std::string::npos
        || contentType.find("javascript") != std::string::npos || contentType.find("xml") != std::string::npos;
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A multipart body made again from the parts the server library parsed.
std::string multipartBody(const httplib::MultipartFormDataMap &parts, const std::string &boundary)
{
    // Parts come out in the map's key order, which is by field name and not necessarily the order
    // the client sent them in. The closing boundary ends with "--".
    std::string body;
    for (const auto &[name, part] : parts) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + '"';
        if (!part.filename.empty())
            body += "; filename=\"" + part.filename + '"';
        body += "\r\n";
        if (!part.content_type.empty())
            body += "Content-Type: " + part.content_type + "\r\n";
        body += "\r\n" + part.content + "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
}

} // namespace

// asked and stopping are guarded by mutex. replies and inFlight are atomics that the test thread
// reads without the lock.
struct DelayingProxy::Private {
    quint64 seed { 0 };
    Hold hold;
    httplib::Server server;
    std::thread thread;
    std::string upstreamHost;
    int upstreamPort { 0 };
    std::string upstreamBase;
    std::string base;
    std::atomic<int> replies { 0 };
    std::atomic<int> inFlight { 0 };

    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping { false };
    std::map<std::string, int> asked;

    std::chrono::milliseconds holdFor(const httplib::Request &request)
    {
        // The key is the raw target, query included. Example: the third "GET /a?b=1" gets
        // occurrence 2, whatever other requests came in between.
        const std::string key = request.method + ' ' + request.target;
        int occurrence = 0;
        {
            std::lock_guard lock(mutex);
            occurrence = asked[key]++;
        }
        return std::chrono::milliseconds(holdMs(seed, hold, QByteArray::fromStdString(key), occurrence));
    }

    // Waits until `due`, or less when the proxy stops.
    void waitUntil(std::chrono::steady_clock::time_point due)
    {
        std::unique_lock lock(mutex);
        stopped.wait_until(lock, due, [this] { return stopping; });
    }

    void forward(const httplib::Request &request, httplib::Response &response)
    {
        // The Answered guard lowers inFlight on every way out, the 502 return included.
        ++inFlight;
        struct Answered {
            std::atomic<int> &count;
            ~Answered() { --count; }
        } answered { inFlight };
        // The deadline is fixed before the upstream call, so the hold includes upstream time. A
        // 900 ms hold with a 300 ms upstream reply waits 600 ms more; an upstream slower than the
        // hold adds no wait.
        const auto due = std::chrono::steady_clock::now() + holdFor(request);
        httplib::Request out;
        out.method = request.method;
        out.path = request.target;
        for (const auto &[name, value] : request.headers) {
            // A multipart request's own Content-Type is left out, because its boundary does not
            // fit the rebuilt body.
            if (passesUpstream(name) && !(request.is_multipart_form_data() && sameName(name, "Content-Type")))
                out.headers.emplace(name, value);
        }
        if (request.is_multipart_form_data()) {
            // A fresh boundary for each request, from two random_device draws.
            const std::string boundary = "brimvale-proxy-" + std::to_string(std::random_device()()) + std::to_string(std::random_device()());
            out.headers.emplace("Content-Type", "multipart/form-data; boundary=" + boundary);
            out.body = multipartBody(request.files, boundary);
        } else {
            out.body = request.body;
        }
        // A new client for each request with keep-alive off, so workers share no upstream
        // connection. URL encoding is off so the target goes upstream as received.
        httplib::Client client(upstreamHost, upstreamPort);
        client.set_url_encode(false);
        client.set_keep_alive(false);
        client.set_connection_timeout(10);
        client.set_read_timeout(60);
        const httplib::Result result = client.send(out);
        // The hold is waited out on upstream failure too; stop cuts any wait short.
        waitUntil(due);
        ++replies;
        if (!result) {
            response.status = 502;
            // Failed upstream calls are counted in replies and answered 502, with the library's
            // error name as plain text.
            response.set_content(httplib::to_string(result.error()), "text/plain");
            return;
        }
        const std::string contentType = result->get_header_value("Content-Type");
        std::string body = result->body;
        if (isText(contentType))
            replaceAll(body, upstreamBase, base);
        for (const auto &[name, value] : result->headers) {
            if (!passesDownstream(name))
                continue;
            std::string given = value;
            // Header values such as Location get the same rewrite, so redirects lead back through
            // the proxy.
            replaceAll(given, upstreamBase, base);
            response.headers.emplace(name, given);
        }
        // The server library cuts a ranged request's part out of the whole reply itself.
        response.status = result->status == 200 && !request.ranges.empty() ? 206 : result->status;
        // A reply without a Content-Type goes out as application/octet-stream.
        response.set_content(std::move(body), contentType.empty() ? "application/octet-stream" : contentType.c_str());
    }
};

quint64 DelayingProxy::seedFromEnvironment()
{
    bool given = false;
    // Set but not a number counts as not given and falls through to a fresh seed.
    const quint64 seed = qEnvironmentVariable("BV_DESKTOP_SEED").toULongLong(&given);
    if (given)
        return seed;
    std::random_device device;
    // A fresh seed mixes two 32-bit device draws, one shifted into the high half, with the steady
    // clock's count.
    return (quint64(device()) << 32) ^ quint64(device())
        ^ quint64(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The seed, both halves of the key's hash and the occurrence seed one mt19937, and its first draw
// picks the hold in minMs..maxMs inclusive. With 300..2500 the span is 2201, so a draw of 5000
// gives 300 + 598 = 898 ms.
int DelayingProxy::holdMs(quint64 seed, Hold hold, const QByteArray &key, int occurrence)
{
    // FNV-1a of the key: the same on every machine, unlike std::hash.
    quint64 hash = 14695981039346656037ull;
    for (const char c : key) {
        hash ^= quint8(c);
        hash *= 1099511628211ull;
    }
    std::seed_seq sequence { quint32(seed), quint32(seed >> 32), quint32(hash), quint32(hash >> 32), quint32(occurrence) };
    std::mt19937 generator(sequence);
    // Drawn by hand from the generator, whose output the standard fixes, unlike the distributions'.
    const quint32 span = quint32(hold.maxMs - hold.minMs + 1);
    return hold.minMs + int(generator() % span);
}

DelayingProxy::DelayingProxy(quint64 seed, Hold hold)
    : d(std::make_unique<Private>())
{
    d->seed = seed;
    d->hold = hold;
}

DelayingProxy::~DelayingProxy()
{
    stop();
}

bool DelayingProxy::start(const QString &upstream, QString *error)
{
    const QUrl url(upstream);
    // Upstream needs an explicit port. The text as given is what the rewrite looks for, so it must
    // be written as the server writes its own addresses.
    if (!url.isValid() || url.port() <= 0) {
        *error = QStringLiteral("not a server address: %1").arg(upstream);
        return false;
    }
    d->upstreamHost = url.host().toStdString();
    d->upstreamPort = url.port();
    d->upstreamBase = upstream.toStdString();
    // A worker stays with its connection for the whole keep-alive life, hence a pool of kWorkers.
    d->server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    const auto forward = [this](const httplib::Request &request, httplib::Response &response) { d->forward(request, response); };
    d->server.Get(".*", forward);
    d->server.Post(".*", forward);
    d->server.Put(".*", forward);
    d->server.Patch(".*", forward);
    d->server.Delete(".*", forward);
    d->server.Options(".*", forward);
    // Binding before listening makes the port and baseUrl known when start returns. The listening
    // itself then runs on the thread below.
    const int port = d->server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        *error = QStringLiteral("the proxy found no free port");
        return false;
    }
    d->base = "http://127.0.0.1:" + std::to_string(port);
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    return true;
}

void DelayingProxy::stop()
{
    {
        // stopping is set under the lock before the notify, so no held request checks its
        // predicate in between and misses the wake-up.
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->stopped.notify_all();
    // server.stop ends listen_after_bind, so the join returns. The destructor calls stop again and
    // finds the thread already joined.
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

QString DelayingProxy::baseUrl() const
{
    return QString::fromStdString(d->base);
}

quint64 DelayingProxy::seed() const
{
    return d->seed;
}

int DelayingProxy::inFlight() const
{
    return d->inFlight;
}

int DelayingProxy::replies() const
{
    return d->replies;
}

} // namespace desktop
