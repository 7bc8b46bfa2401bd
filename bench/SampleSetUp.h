#pragma once

// The world of the benchmarks that run screens against the in-process sample server: the server,
// a copy of the sample package whose client API is that server, a fresh home, and the
// application launched as the program launches it.

#include "ScrollFrames.h"

#include "SampleServer.h"
#include "support/PackageFiles.h"

#include "core/config/ConfigurationFiles.h"
#include "shell/AppDelegate.h"

#include "platform/device/Device.h"
#include "platform/runtime/Application.h"
#include "platform/storage/Paths.h"

#include <QtCore/QSizeF>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <memory>

namespace benchsetup {

class SampleWorld {
public:
    // Starts the server and points the home and the package at fresh copies, on a screen of
    // `screen` points. False, with the reason on standard error, when either fails.
    bool start(const QSizeF &screen = QSizeF(375, 667))
    {
        if (server.start(0) == 0) {
            std::fprintf(stderr, "the sample server could not listen\n");
            return false;
        }
        if (!testsupport::copyPackage(QStringLiteral(BV_PACKAGE_DIR), m_package.path(), server.baseUrl())) {
            std::fprintf(stderr, "could not copy the sample package\n");
            return false;
        }
        platform::Paths::setHome(m_home.path());
        platform::Paths::setPackageDir(m_package.path());
        ConfigurationFiles::clearCache();
        platform::Device::current().setScreenSize(screen);
        return true;
    }

    server::SampleServer server;

private:
    QTemporaryDir m_home;
    QTemporaryDir m_package;
};

// The application as the program launches it (the hub whose picture downloader the cells use),
// given two seconds of the real clock to start. The caller clears the application's delegate
// before it lets the returned one go.
inline std::unique_ptr<AppDelegate> launchApplication()
{
    auto delegate = std::make_unique<AppDelegate>();
    platform::Application::shared().setDelegate(delegate.get());
    platform::Application::shared().dispatchDidFinishLaunching();
    benchscroll::spinUntil([] { return false; }, 2000);
    return delegate;
}

} // namespace benchsetup
