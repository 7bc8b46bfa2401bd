#pragma once

#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "platform/web/WebView.h"

#include "support/TestSupport.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtCore/QStringList>

#include <memory>

#include <gtest/gtest.h>

namespace webtest {

inline const QString kStoredUserAgent = QStringLiteral("Mozilla/5.0 BrimvaleTest/1.0 (stored)");

// Whether any Qt WebEngine library is mapped into this process.
inline bool engineLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6WebEngine");
}

// Runs the event loop itself (the engine's own work runs through it) until the predicate holds
// or the real-time limit passes.
inline bool spinUntil(const std::function<bool()> &predicate, int limitMs = 20000)
{
    if (predicate())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (predicate())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    return predicate();
}

struct RecordingDelegate : ui::WebViewDelegate {
    QString refuse; // addresses starting with this are refused
    QStringList asked;
    int started { 0 };
    QStringList finished;
    QStringList failed;

    bool webViewShouldStartLoad(ui::WebView &, const QString &urlText, ui::WebNavigationType, bool) override
    {
        asked << urlText;
        return refuse.isEmpty() || !urlText.startsWith(refuse);
    }
    void webViewDidStartLoad(ui::WebView &) override { ++started; }
    void webViewDidFinishLoad(ui::WebView &view) override { finished << view.url().toString(); }
    void webViewDidFailLoad(ui::WebView &, const QString &error) override { failed << error; }
};

// Runs a script and waits for its value (an invalid value when it threw or timed out).
inline QVariant evaluate(ui::WebView &view, const QString &script)
{
    bool done = false;
    QVariant value;
    view.evaluateJavaScript(script, [&](std::optional<QVariant> result) {
        done = true;
        if (result)
            value = *result;
    });
    spinUntil([&] { return done; }, 20000);
    return value;
}
inline QVariant evaluate(ui::WebView &view, const char *script)
{
    return evaluate(view, QString::fromUtf8(script));
}

// Loads HTML as a package page and waits until it finished (true) or failed.
inline bool loadAndWait(ui::WebView &view, const QString &html, RecordingDelegate *delegate = nullptr,
                        int limitMs = 30000)
{
    RecordingDelegate own;
    RecordingDelegate *watch = delegate ? delegate : &own;
    ui::WebViewDelegate *previous = view.delegate();
    if (!delegate)
        view.setDelegate(&own);
    const int finishedBefore = watch->finished.size();
    const int failedBefore = watch->failed.size();
    view.loadHTMLString(html);
    spinUntil([&] { return watch->finished.size() > finishedBefore || watch->failed.size() > failedBefore; },
              limitMs);
    const bool ok = watch->finished.size() > finishedBefore;
    if (!delegate)
        view.setDelegate(previous);
    return ok;
}

// One home for the executable, with the stored user agent the pages must send.
class EngineTest : public ::testing::Test {
public:
    static void prepareHome()
    {
        static bool prepared = false;
        if (prepared)
            return;
        prepared = true;
        platform::Paths::setHome(testsupport::makeTempDir());
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        platform::UserDefaults::standard().registerDefaults({ { QStringLiteral("UserAgent"), kStoredUserAgent } });
    }

protected:
    static void SetUpTestSuite() { prepareHome(); }

    std::unique_ptr<ui::WebView> makeView() { return std::make_unique<ui::WebView>(QRectF(0, 0, 320, 480)); }
};

} // namespace webtest
