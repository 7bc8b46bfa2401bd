#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <functional>
#include <optional>

class QWidget;

// The seam between a ui::WebView and what shows its page: the web engine (the bv_web module,
// loaded on first use) or ui::FakeWebPage in unit tests. Header only: the module implements it
// without linking the platform library.
namespace ui {

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What a page tells its view. Main-frame loads only, except pageShouldStartLoad.
class WebPageClient {
public:
    virtual ~WebPageClient() = default;
    // Asked before a navigation; false refuses it.
    virtual bool pageShouldStartLoad(const QString &urlText, WebNavigationType type, bool mainFrame) = 0;
    virtual void pageDidStartLoad() = 0;
    virtual void pageDidFinishLoad() = 0;
    // A load failed, or the page's process ended: the document is gone either way.
    virtual void pageDidFailLoad(const QString &error) = 0;
    virtual void pageProgressChanged(double progress) = 0;
    virtual void pageScrolled(QPointF position, QSizeF contentSize) = 0;
    // A message of the page's bridge script: {"kind": "hello", "doc"} when a document is ready,
    // {"kind": "call", "doc", "name", "data", "callback"} for a call.
    virtual void pageBridgeMessage(const QJsonObject &message) = 0;
};

class WebPage {
public:
    using ScriptResult = std::function<void(std::optional<QVariant>)>;

    virtual ~WebPage() = default;

    virtual void setClient(WebPageClient *client) = 0;
    // The widget that shows the page (nullptr for a page without one).
    virtual QWidget *widget() = 0;
    virtual void setSize(const QSizeF &size) = 0;

    virtual void load(const QUrl &url) = 0;
    // Shows HTML text with relative addresses resolved against `baseUrl`. Returns the address
    // the page will have.
    virtual QUrl loadHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual void goBack() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool isLoading() const = 0;
    // The main frame's address.
    virtual QUrl url() const = 0;
    virtual void setScriptsEnabled(bool enabled) = 0;
    virtual bool scriptsEnabled() const = 0;
    // Runs a script in the page; `done` gets its value, or nothing when it threw.
    virtual void evaluateScript(const QString &script, ScriptResult done) = 0;
    virtual void scrollTo(QPointF position) = 0;

    // Puts the bridge script into every main-frame document from now on, followed by `library`
    // (a page-side script that builds on BVBridge; may be empty).
    virtual void enableBridge(const QString &library) = 0;
    // Delivers a message to the page's bridge script: {"doc", "callback", "data"}.
    virtual void postBridgeMessage(const QJsonObject &message) = 0;
};

// What the engine needs to know, given when the first page is made.
struct WebEngineSettings {
    QString packageDir;     // the package's Html/ and Images/ are served as bvpkg://package/...
    QString imageCacheDir;  // pictures by MD5 name, as bvpkg://package/ImageCache/<name>
    QString storageDir;     // the one profile's storage
    QString userAgent;      // sent with every page load; empty: the engine's own
};

} // namespace ui

// Entry points of the bv_web module.
extern "C" {
using BvWebCreatePage = ui::WebPage *(*)(const ui::WebEngineSettings *settings);
using BvWebEngineDefaultUserAgent = void (*)(QString *out);
using BvWebDeleteCookies = void (*)(const QString *host);
}
