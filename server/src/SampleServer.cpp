#include "SampleServer.h"

#include <httplib.h>

#include <thread>

namespace server {

struct SampleServer::Impl {
    QString dataDir;
    httplib::Server http;
    std::thread thread;
    int port { 0 };
};

SampleServer::SampleServer(const QString &dataDir)
    : d(std::make_unique<Impl>())
{
    d->dataDir = dataDir;
    d->http.Get("/health", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"({"code":0,"msg":"ok","data":{}})", "application/json");
    });
}

SampleServer::~SampleServer()
{
    stop();
}

int SampleServer::start(int port)
{
    if (port == 0)
        d->port = d->http.bind_to_any_port("127.0.0.1");
    else
        d->port = d->http.bind_to_port("127.0.0.1", port) ? port : 0;
    if (d->port <= 0) {
        d->port = 0;
        return 0;
    }
    d->thread = std::thread([this] { d->http.listen_after_bind(); });
    return d->port;
}

void SampleServer::stop()
{
    if (d->thread.joinable()) {
        d->http.stop();
        d->thread.join();
    }
}

int SampleServer::port() const
{
    return d->port;
}

} // namespace server
