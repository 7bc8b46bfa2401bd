// One H5 script-interface call answered from a cached authorisation record (bvh5sdk.call('getNetwork')
// through "webviewBridge": message checks, the record read from the reply cache, the method table,
// the JSON answer) against a bare echo handler on the same bridge, in the same page and run,
// alternately. Each sample is the page's own time for a batch of sequential calls, measured with
// performance.now(). Prints the medians per call and their ratio.
#include "BenchFigures.h"
#include "BenchSetUp.h"
#include "content/BVWebView.h"

#include "core/config/BVConfig.h"
#include "core/config/ConfigurationFiles.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Paths.h"
#include "platform/web/WebEngineSetup.h"

#include "SampleServer.h"
#include "support/PackageFiles.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kBatches = 15;
constexpr int kCallsPerBatch = 100;
constexpr int kTimeoutMs = 60000;

bool spinUntil(const std::function<bool()> &done, int limitMs = kTimeoutMs)
{
    return benchsetup::pollUntil(done, limitMs, true);
}

QVariant evaluate(ui::WebView &view, const QString &script)
{
    bool done = false;
    QVariant value;
    view.evaluateJavaScript(script, [&](std::optional<QVariant> result) {
        done = true;
        if (result)
            value = *result;
    });
    spinUntil([&] { return done; });
    return value;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a batch of sequential calls in the page and answers its time per call in ms (-1: failed).
double batch(ui::WebView &view, const QString &call)
{
    const QString script = QStringLiteral(
        "(function () { window.benchDone = -1; var left = %1; var start = performance.now();"
        " function next() { if (left-- === 0) { window.benchDone = (performance.now() - start) / %1; return; }"
        " %2 } next(); return true; })()").arg(kCallsPerBatch).arg(call);
    evaluate(view, script);
    double result = -1;
    spinUntil([&] {
        result = evaluate(view, QStringLiteral("window.benchDone")).toDouble();
        return result >= 0;
    });
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareWebEngineBeforeApplication();
    benchsetup::offscreenUnlessNamed();
    QApplication app(argc, argv);
    QTemporaryDir home;
    QTemporaryDir package;
    platform::Paths::setHome(home.path());
    platform::Scheduler::instance().useRealClock();

    server::SampleServer server;
    if (server.start(0) == 0) {
        std::fprintf(stderr, "the sample server did not start\n");
        return 1;
    }
    const QString source = QStringLiteral(BV_PACKAGE_DIR);
    QDir().mkpath(package.path() + QStringLiteral("/ConfigureFiles"));
    for (const QString &name : QDir(source + QStringLiteral("/ConfigureFiles")).entryList(QDir::Files))
        QFile::copy(source + QStringLiteral("/ConfigureFiles/") + name, package.path() + QStringLiteral("/ConfigureFiles/") + name);
    QFile::copy(source + QStringLiteral("/Info.json"), package.path() + QStringLiteral("/Info.json"));
    for (const QString &folder : { QStringLiteral("Images"), QStringLiteral("Html") })
        QFile::link(source + u'/' + folder, package.path() + u'/' + folder);
    testsupport::pointApiAt(package.path(), server.baseUrl());
    platform::Paths::setPackageDir(package.path());
    ConfigurationFiles::clearCache();
    BVConfig::resetForTesting();

    if (qEnvironmentVariableIsSet("BV_BENCH_NO_LOG"))
        platform::Log::setSink([](const QString &) {});
    BVWebView view(QRectF(0, 0, 375, 603));
    view.registerBridge(nullptr);
    view.bridge()->registerHandler(QStringLiteral("echo"), [](const QJsonValue &data, const ui::Responder &answer) {
        answer.answer(data);
    });
    view.loadRequest(QUrl(server.url(QStringLiteral("/h5/survey/city-2026.html"))));
    if (!spinUntil([&] { return !view.isLoading() && evaluate(view, QStringLiteral("typeof bvh5sdk")).toString() == "object"; })) {
        std::fprintf(stderr, "the page did not load\n");
        return 1;
    }
    // The first call fetches the page's record; every measured call reads it from the cache.
    const QString sdkCall = QStringLiteral("bvh5sdk.call('getNetwork', null, function () { next(); });");
    const QString echoCall = QStringLiteral("BVBridge.callHandler('echo', {api: {method: 'getNetwork'}}, function () { next(); });");
    batch(view, sdkCall);
    std::vector<double> ours;
    std::vector<double> echo;
    for (int i = 0; i < kBatches; ++i) {
        echo.push_back(batch(view, echoCall));
        ours.push_back(batch(view, sdkCall));
    }
    std::printf("checks sent: %d\n", int(server.requests(QStringLiteral("/checkjssdkurl")).size()));
    benchfigures::report("h5_bridge.call", median(ours), median(echo));
    std::printf("per call: webviewBridge from the cached record %.3f ms, bare echo %.3f ms, ratio %.2f\n", median(ours),
                median(echo), median(ours) / std::max(0.0001, median(echo)));
    return 0;
}
