#pragma once

// A slow network on loopback: an HTTP proxy in front of the sample server that forwards every
// request and holds each reply a time drawn from a seeded generator before it answers. The
// time of a request follows from the seed, its method and target and how many times that
// target was asked for before, so a seed replays the same holds whatever order the program's
// requests come in. Addresses of the server in a reply (picture hosts, links, redirects) are
// given as the proxy's, so pictures and pages come through it too.

#include <QtCore/QString>

#include <memory>

namespace desktop {

class DelayingProxy {
public:
    struct Hold {
        int minMs { 300 };
        int maxMs { 2500 };
    };

    // The seed of BV_DESKTOP_SEED when set, else a fresh one.
    static quint64 seedFromEnvironment();

    DelayingProxy(quint64 seed, Hold hold);
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy &) = delete;
    DelayingProxy &operator=(const DelayingProxy &) = delete;

    // Listens on a free loopback port in front of `upstream` ("http://127.0.0.1:N"); false with
    // the reason in *error.
    bool start(const QString &upstream, QString *error);
    // Answers what it holds at once and stops listening.
    void stop();

    QString baseUrl() const;
    quint64 seed() const;
    // How many replies it has given.
    int replies() const;
    // How many requests it holds or forwards now.
    int inFlight() const;

    // The hold of the `occurrence`th request (from 0) of `key` ("METHOD target") under `seed`.
    static int holdMs(quint64 seed, Hold hold, const QByteArray &key, int occurrence);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace desktop
