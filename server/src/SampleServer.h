#pragma once

#include <QtCore/QString>

#include <memory>

namespace server {

// The sample content server on 127.0.0.1.
class SampleServer {
public:
    explicit SampleServer(const QString &dataDir);
    ~SampleServer();

    // Starts listening on a background thread; port 0 picks a free port. Returns the port, or
    // 0 when it could not listen.
    int start(int port = 0);
    void stop();
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace server
