#include "EnginePage.h"
#include "PackageSchemeHandler.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtQuick/QQuickWindow>
#include <QtNetwork/QNetworkCookie>
#include <QtWebEngineCore/QWebEngineCookieStore>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineCore/QWebEngineUrlScheme>

namespace web {
namespace {

// Pages never reach local files, whatever asks (a navigation, a picture, a script).
class NoFileAccess : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme().toLower();
        if (scheme == QLatin1String("file") || scheme == QLatin1String("filesystem"))
            info.block(true);
    }
};

// The web view is a Qt Quick widget whose pixels reach the window's scene through a proxy
// widget, that is as an image either way. Qt Quick's default OpenGL scene graph adds a GL
// context per view and, on an X server without hardware OpenGL (Xvfb, Mesa llvmpipe), stops the
// whole window from repainting once the engine starts; the software scene graph draws the same
// image and keeps the window painting everywhere. Chosen before the engine or any Qt Quick window
// exists (the choice is process-wide and read once); a backend named in QT_QUICK_BACKEND stays
// the person's choice.
void chooseSceneGraph()
{
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

struct Engine {
    QWebEngineProfile *profile { nullptr };
    QList<QNetworkCookie> cookies;
    PackageSchemeHandler *packages { nullptr };
    QString defaultUserAgent;
};

void registerSchemes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme package("bvpkg");
    package.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    package.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(package);
    // Path syntax keeps "testapp:Image:...:pic_3" intact up to the navigation veto.
    QWebEngineUrlScheme app("testapp");
    app.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(app);
}

Engine &engineState()
{
    static Engine e;
    return e;
}

Engine &engine(const ui::WebEngineSettings *settings)
{
    Engine &e = engineState();
    if (e.profile)
        return e;
    chooseSceneGraph();
    registerSchemes();
    const QString storage = settings && !settings->storageDir.isEmpty() ? settings->storageDir
                                                                         : QDir::temp().filePath(QStringLiteral("bv-web"));
    QDir().mkpath(storage);
    e.profile = new QWebEngineProfile(QStringLiteral("brimvale"), qApp);
    e.profile->setPersistentStoragePath(storage + QStringLiteral("/storage"));
    e.profile->setCachePath(storage + QStringLiteral("/cache"));
    e.defaultUserAgent = e.profile->httpUserAgent();
    if (settings && !settings->userAgent.isEmpty())
        e.profile->setHttpUserAgent(settings->userAgent);
    e.packages = new PackageSchemeHandler(settings ? settings->packageDir : QString(),
                                          settings ? settings->imageCacheDir : QString(), e.profile);
    e.profile->setUrlRequestInterceptor(new NoFileAccess(e.profile));
    QWebEngineCookieStore *store = e.profile->cookieStore();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, e.profile,
                     [&e](const QNetworkCookie &cookie) { e.cookies.append(cookie); });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, e.profile, [&e](const QNetworkCookie &cookie) {
        e.cookies.removeIf([&](const QNetworkCookie &c) { return c.hasSameIdentifier(cookie); });
    });
    store->loadAllCookies();
    e.profile->installUrlSchemeHandler("bvpkg", e.packages);
    e.profile->installUrlSchemeHandler("testapp", new FailingSchemeHandler(e.profile));
    return e;
}

} // namespace
} // namespace web

extern "C" Q_DECL_EXPORT ui::WebPage *bvWebCreatePage(const ui::WebEngineSettings *settings)
{
    web::Engine &e = web::engine(settings);
    if (settings)
        e.packages->setFolders(settings->packageDir, settings->imageCacheDir);
    return new web::EngineWebPage(e.profile, e.packages);
}

extern "C" Q_DECL_EXPORT void bvWebDeleteCookies(const QString *host)
{
    web::Engine &e = web::engineState();
    if (!e.profile)
        return;
    const QString name = host->toLower();
    const QList<QNetworkCookie> cookies = e.cookies;
    for (const QNetworkCookie &cookie : cookies) {
        QString domain = cookie.domain().toLower();
        if (domain.startsWith(QLatin1Char('.')))
            domain.remove(0, 1);
        if (domain == name || name.endsWith(QLatin1Char('.') + domain))
            e.profile->cookieStore()->deleteCookie(cookie);
    }
}

extern "C" Q_DECL_EXPORT void bvWebEngineDefaultUserAgent(QString *out)
{
    // An off-the-record profile has the engine's own default and leaves the settings alone.
    web::chooseSceneGraph();
    web::registerSchemes();
    QWebEngineProfile probe;
    *out = probe.httpUserAgent();
}
