// An article from the reply to its painted page: KWTextView building the page of a cached
// article (its pictures in the picture cache) and showing it in the window, against a bare
// QWebEngineView loading the same HTML through a custom scheme served from memory, measured
// alternately in the same run. Warm: one engine for all runs of this process. Cold: each run is
// a new process. The bare view's time runs from its profile's creation (the engine's start) to
// the first frame painted after the page finished. Ours is timed two ways, from the KWTextView's
// creation and loadTextData to the first frame painted after the page finished: opened at once
// after start, the whole engine start counted (the figure with the goal); and opened once the
// splash has gone, the engine having been started in idle time after the first frame as brimvale
// does after its first list rows (what a person meets; whatever of the engine's start is not done
// by then is counted).
// Prints the medians and their ratios.
//
// Style 1: a tap on the article's row in the news list to its page painted in the default text
// detail (NEWSUI1: the detail request to the in-process server, the page built with the pictures
// already cached, the warm engine), against the bare view loading that page, in the same run.
#include "BenchFigures.h"
#include "BenchSetUp.h"
#include "content/ContentRegistration.h"
#include "content/KWTextView.h"
#include "content/KWWebView.h"
#include "content/NEWSUI1.h"

#include "core/config/ConfigurationFiles.h"
#include "core/net/KWRequest.h"

#include "lists/ListCellRegistry.h"
#include "lists/ListUI1.h"
#include "lists/ListsRegistration.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/ShellRegistration.h"

#include "widgets/KWCoveredTableView.h"

#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/input/TestInput.h"
#include "platform/navigation/ViewController.h"

#include "platform/navigation/Window.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/ThreadHandoff.h"
#include "platform/storage/Paths.h"
#include "platform/web/WebEngineSetup.h"
#include "platform/web/WebView.h"

#include "SampleServer.h"
#include "support/PackageFiles.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWarmRuns = 9;
constexpr int kColdRuns = 5;
constexpr int kTimeoutMs = 60000;

bool spinUntil(const std::function<bool()> &done, int limitMs = kTimeoutMs)
{
    return benchsetup::pollUntil(done, limitMs);
}

class MemoryScheme : public QWebEngineUrlSchemeHandler {
public:
    QByteArray page;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        auto *buffer = new QBuffer(job);
        buffer->setData(page);
        buffer->open(QIODevice::ReadOnly);
        job->reply("text/html; charset=utf-8", buffer);
    }
};

struct Bench {
    server::SampleServer server;
    std::shared_ptr<ContextModel> article = std::make_shared<ContextModel>();
    MemoryScheme *scheme { nullptr };
    QWebEngineProfile *bareProfile { nullptr };

    bool setUp()
    {
        if (!server.start(0))
            return false;
        bool done = false;
        const RequestHandle held = KWRequest::sharedRequestInstance().request(
            server.url(QStringLiteral("/content/101001")), QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
            [&](const ReplyEnvelope &reply, const HttpError &error) {
                if (!error.isError())
                    article->modelWithDict(reply.reply.toObject().value(QStringLiteral("data")));
                done = true;
            });
        spinUntil([&] { return done; });
        return !article->htmlPageContent.isEmpty();
    }

    // Ours: the page built and shown in the window; also fills the picture cache the first time.
    double runOurs(QString *builtPage = nullptr)
    {
        ui::Window window(QSizeF(375, 667));
        auto *root = new ui::View(QRectF(0, 0, 375, 667));
        window.setRootView(root);
        window.show();
        QElapsedTimer timer;
        timer.start();
        auto *view = new KWTextView(QRectF(0, 64, 375, 603));
        root->addSubview(view);
        bool finished = false;
        bool painted = false;
        QObject::connect(view->contentWeb(), &ui::WebView::loadFinished, view->contentWeb(), [&](bool) { finished = true; });
        QObject::connect(&window, &ui::Window::framePainted, &window, [&] { painted = finished; });
        view->loadTextData(article);
        spinUntil([&] {
            if (finished && !painted)
                window.viewport()->update();
            return painted;
        });
        const double ms = timer.nsecsElapsed() / 1e6;
        if (builtPage)
            *builtPage = view->contentWeb()->htmlStr();
        // Let the pictures arrive (they go into the cache for the next runs).
        spinUntil([] { return false; }, 300);
        return ms;
    }

    // `countEngineStart`: the time includes the profile's creation, which starts the engine.
    double runBare(const QString &html, bool countEngineStart = false)
    {
        QElapsedTimer timer;
        timer.start();
        if (!bareProfile) {
            bareProfile = new QWebEngineProfile(QStringLiteral("bench-bare"), qApp);
            scheme = new MemoryScheme;
            scheme->setParent(bareProfile);
            bareProfile->installUrlSchemeHandler("benchpkg", scheme);
        }
        scheme->page = html.toUtf8();
        if (!countEngineStart)
            timer.restart();
        auto view = std::make_unique<QWebEngineView>();
        auto *page = new QWebEnginePage(bareProfile, view.get());
        view->setPage(page);
        view->resize(375, 603);
        view->show();
        bool finished = false;
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [&](bool) { finished = true; });
        page->load(QUrl(QStringLiteral("benchpkg://package/page.html")));
        spinUntil([&] { return finished; });
        // The next frame of the finished page.
        view->grab();
        return timer.nsecsElapsed() / 1e6;
    }
};

// The news list of module 1 in a window, and a tap on the sample article's row timed to the
// first frame painted after the article's page finished loading.
struct StyleOneBench {
    std::unique_ptr<ui::Window> window;
    ListUI1 *list { nullptr };
    KWNavigationController *navigation { nullptr };

    bool setUp()
    {
        window = std::make_unique<ui::Window>(QSizeF(375, 667));
        list = new ListUI1;
        list->setIdString(QStringLiteral("1"));
        navigation = new KWNavigationController(list);
        ui::setRootViewController(window.get(), navigation);
        window->show();
        list->view();
        const bool shown = spinUntil([&] { return row() != nullptr; });
        if (!shown) {
            KWCoveredTableView *table = list->currentTableView();
            std::fprintf(stderr, "tables %d, sections %d\n", int(list->tableViewArray().size()),
                         table ? table->numberOfSections() : -1);
        }
        return shown;
    }

    static bool showsTitle(ui::View *view)
    {
        if (view->shownText() == std::optional<QString>(QStringLiteral("全国冬季旅游季启动 多地推出冰雪主题线路")))
            return true;
        const QList<ui::View *> children = view->subviews();
        return std::any_of(children.begin(), children.end(), [](ui::View *child) { return showsTitle(child); });
    }

    // The shown row of the sample article, scrolled into view.
    ui::View *row()
    {
        KWCoveredTableView *table = list->currentTableView();
        if (!table)
            return nullptr;
        for (int section = 0; section < table->numberOfSections(); ++section) {
            for (int index = 0; index < table->numberOfRows(section); ++index) {
                table->scrollToRow(ui::IndexPath(section, index), ui::TableViewScrollPosition::Middle, false);
                table->layoutIfNeeded();
                for (ui::TableViewCell *cell : table->visibleCells()) {
                    if (showsTitle(cell)
                        && table->indexPathForCell(cell) == std::optional<ui::IndexPath>(ui::IndexPath(section, index)))
                        return cell;
                }
            }
        }
        return nullptr;
    }

    // Milliseconds from the tap to the painted page; the built page in `builtPage`.
    double run(QString *builtPage)
    {
        ui::View *cell = row();
        if (!cell)
            return -1;
        bool finished = false;
        bool painted = false;
        QMetaObject::Connection frames =
            QObject::connect(window.get(), &ui::Window::framePainted, window.get(), [&] { painted = finished; });
        QElapsedTimer timer;
        timer.start();
        ui::test::tap(cell);
        NEWSUI1 *article = nullptr;
        spinUntil([&] {
            article = qobject_cast<NEWSUI1 *>(navigation->topViewController());
            return article && article->textView();
        });
        if (!article)
            return -1;
        QObject::connect(article->textView()->contentWeb(), &ui::WebView::loadFinished, article,
                         [&](bool) { finished = true; });
        spinUntil([&] {
            if (finished && !painted)
                window->viewport()->update();
            return painted;
        });
        const double ms = timer.nsecsElapsed() / 1e6;
        QObject::disconnect(frames);
        if (builtPage)
            *builtPage = article->textView()->contentWeb()->htmlStr();
        navigation->popViewController(false);
        spinUntil([] { return false; }, 300);
        return ms;
    }

    void tearDown()
    {
        ui::setRootViewController(window.get(), nullptr);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void registerBareScheme()
{
    QWebEngineUrlScheme scheme("benchpkg");
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// One cold run in this process: prints the time of "ours" or "bare".
int coldRun(const char *which)
{
    Bench bench;
    if (!bench.setUp())
        return 1;
    QString html;
    double ms = 0;
    if (std::strcmp(which, "ours") == 0) {
        ms = bench.runOurs();
    } else if (std::strcmp(which, "ours-after-splash") == 0) {
        // The program's first frame, then its idle-time engine start; the article once the
        // splash has gone.
        ui::Window window(QSizeF(375, 667));
        window.setRootView(new ui::View(QRectF(0, 0, 375, 667)));
        window.show();
        window.displayIfNeeded();
        platform::Scheduler::instance().post([] { ui::WebView::prepareEnginePage(); });
        spinUntil([] { return false; }, int(AppDelegate::kSplashSeconds * 1000));
        window.close();
        ms = bench.runOurs();
    } else {
        // The page the builder makes, without timing the builder's own engine.
        QFile cached(platform::Paths::tmp() + QStringLiteral("/bench-article.html"));
        cached.open(QIODevice::ReadOnly);
        ms = bench.runBare(QString::fromUtf8(cached.readAll()), true);
    }
    std::printf("%.1f\n", ms);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareWebEngineBeforeApplication();
    benchsetup::offscreenUnlessNamed();
    registerBareScheme();
    QApplication app(argc, argv);
    const platform::PoolWorkEnd poolWorkEnd;
    const QString home = qEnvironmentVariable("BV_BENCH_HOME");
    QTemporaryDir ownHome;
    platform::Paths::setHome(home.isEmpty() ? ownHome.path() : home);
    platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
    platform::Scheduler::instance().useRealClock();

    if (argc == 3 && std::strcmp(argv[1], "--cold") == 0)
        return coldRun(argv[2]);

    Bench bench;
    if (!bench.setUp()) {
        std::fprintf(stderr, "no sample article\n");
        return 1;
    }
    // The first run starts the engine and fills the picture cache; its page is what the bare
    // view loads.
    QString html;
    const double first = bench.runOurs(&html);
    {
        QFile out(platform::Paths::tmp() + QStringLiteral("/bench-article.html"));
        out.open(QIODevice::WriteOnly);
        out.write(html.toUtf8());
    }
    std::vector<double> ours;
    std::vector<double> bare;
    for (int i = 0; i < kWarmRuns; ++i) {
        bare.push_back(bench.runBare(html));
        ours.push_back(bench.runOurs());
    }
    std::printf("first article (engine start included): %.1f ms\n", first);
    benchfigures::report("article.warm", median(ours), median(bare));
    std::printf("warm: ours %.1f ms, bare QWebEngineView %.1f ms, ratio %.2f\n", median(ours), median(bare),
                median(ours) / std::max(0.001, median(bare)));

    // Style 1 from the list, in a copy of the package whose client API is the sample server.
    QTemporaryDir package;
    if (testsupport::copyPackage(QStringLiteral(BV_PACKAGE_DIR), package.path(), bench.server.baseUrl())) {
        platform::Paths::setPackageDir(package.path());
        ConfigurationFiles::clearCache();
        platform::Device::current().setScreenSize(QSizeF(375, 667));
        registerShellScreens();
        registerListsScreens();
        registerListCells();
        registerContentScreens();
        StyleOneBench styleOne;
        if (styleOne.setUp()) {
            QString page;
            styleOne.run(&page);
            std::vector<double> tapped;
            std::vector<double> floor;
            for (int i = 0; i < kWarmRuns; ++i) {
                floor.push_back(bench.runBare(page));
                tapped.push_back(styleOne.run(nullptr));
            }
            benchfigures::report("article.row_tap", median(tapped), median(floor));
            std::printf("style 1, row tap to the painted article: ours %.1f ms, bare QWebEngineView %.1f ms, ratio %.2f\n",
                        median(tapped), median(floor), median(tapped) / std::max(0.001, median(floor)));
        } else {
            std::fprintf(stderr, "the news list did not show the sample article's row\n");
        }
        styleOne.tearDown();
        platform::Paths::setPackageDir(QStringLiteral(BV_PACKAGE_DIR));
        ConfigurationFiles::clearCache();
    }

    std::vector<double> coldOurs;
    std::vector<double> coldOursAtOnce;
    std::vector<double> coldBare;
    for (int i = 0; i < kColdRuns; ++i) {
        for (const char *which : { "bare", "ours-after-splash", "ours" }) {
            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("BV_BENCH_HOME"), platform::Paths::home());
            run.setProcessEnvironment(env);
            run.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--cold"), QString::fromLatin1(which) });
            run.waitForFinished(kTimeoutMs);
            const double ms = QString::fromUtf8(run.readAllStandardOutput()).trimmed().toDouble();
            if (std::strcmp(which, "bare") == 0)
                coldBare.push_back(ms);
            else
                (std::strcmp(which, "ours") == 0 ? coldOursAtOnce : coldOurs).push_back(ms);
        }
    }
    // The goal is held by the article opened at once after start, the whole engine start counted;
    // the one opened once the splash has gone is what a person meets, and is reported beside it.
    benchfigures::report("article.cold", median(coldOursAtOnce), median(coldBare));
    benchfigures::report("article.cold_after_splash", median(coldOurs), median(coldBare));
    std::printf("cold, ours opened at once after start (the whole engine start counted): %.1f ms, bare QWebEngineView %.1f ms, ratio %.2f\n",
                median(coldOursAtOnce), median(coldBare), median(coldOursAtOnce) / std::max(0.001, median(coldBare)));
    std::printf("cold, ours opened once the splash has gone: %.1f ms, ratio %.2f\n", median(coldOurs),
                median(coldOurs) / std::max(0.001, median(coldBare)));
    return 0;
}
