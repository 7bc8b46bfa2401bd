#pragma once

#include "platform/views/View.h"
#include "platform/web/WebPage.h"
#include "platform/runtime/WeakSlot.h"

#include <QtCore/QPointer>

#include <functional>
#include <memory>

class QGraphicsProxyWidget;

namespace ui {

class ScriptBridge;
class ScrollView;
class WebView;

// What a web view asks and tells the object that manages it. Every operation is optional.
class WebViewDelegate : public platform::WeakAnchor {
public:
    virtual ~WebViewDelegate() = default;
    // Before each navigation (subframes too); false refuses it.
    virtual bool webViewShouldStartLoad(WebView &webView, const QString &urlText, WebNavigationType type,
                                        bool mainFrame)
    {
        Q_UNUSED(webView);
        Q_UNUSED(urlText);
        Q_UNUSED(type);
        Q_UNUSED(mainFrame);
        return true;
    }
    virtual void webViewDidStartLoad(WebView &webView) { Q_UNUSED(webView); }
    virtual void webViewDidFinishLoad(WebView &webView) { Q_UNUSED(webView); }
    virtual void webViewDidFailLoad(WebView &webView, const QString &error)
    {
        Q_UNUSED(webView);
        Q_UNUSED(error);
    }
};

// A view that shows a web page. The page is the web engine's (the bv_web module, loaded when
// the first web view is made, so start-up never pays for it) or the one a page factory makes
// (FakeWebPage in unit tests). The engine's widget sits in the window's scene through a proxy,
// so sheets and HUDs cover it and screenshots include it.
//
// scrollView() follows the page: its content size is the page's, its offset the page's scroll
// position, and it goes negative when pulled at the top (the page then moves down with it).
//
// The delegate is held weakly.
class WebView : public View, private WebPageClient {
    Q_OBJECT
public:
    using PageFactory = std::function<std::unique_ptr<WebPage>()>;

    explicit WebView(const QRectF &frame = QRectF());
    WebView(const QRectF &frame, std::unique_ptr<WebPage> page);
    ~WebView() override;

    QString className() const override { return QStringLiteral("WebView"); }

    // Every web view made afterwards gets its page from `factory` (nullptr: the engine).
    static void setPageFactory(PageFactory factory);
    // Whether the engine module has been loaded in this process.
    static bool isEngineLoaded();
    // Starts the engine (loads the module, makes its profile) and makes one page, whose process
    // starts now, for the next web view made: that view's first page then waits for neither.
    // For idle time: it takes the main thread for a while. False when nothing was made (a page
    // factory is set, the engine is missing, or a prepared page is still waiting).
    static bool prepareEnginePage();
    // Whether a prepared page waits for the next web view.
    static bool hasPreparedPage();
    // The engine's own default user agent (loads the engine).
    static QString engineDefaultUserAgent();
    // Deletes every cookie the engine holds for the host (a sign-in page then asks again).
    static void deleteCookiesForHost(const QString &host);
    // The hosts asked for so far (tests clear it).
    static QStringList &cookieHostsDeleted();
    // The folder the engine keeps its one profile in (default: Library/WebEngine of the app home).
    static void setStorageFolder(const QString &folder);

    WebPage &page() { return *m_page; }

    void loadRequest(const QUrl &url);
    void loadHTMLString(const QString &html, const QUrl &baseUrl = QUrl());
    void reload();
    void stopLoading();
    void goBack();
    bool canGoBack() const;
    bool isLoading() const;
    // The main frame's address.
    QUrl url() const;
    // The address the last loadHTMLString() gave its page.
    QUrl loadedPageUrl() const { return m_loadedPageUrl; }
    void setScriptsEnabled(bool enabled);
    bool scriptsEnabled() const;
    // `done` gets the script's value, or nothing when it threw; it never runs after the view is
    // gone.
    void evaluateJavaScript(const QString &script, std::function<void(std::optional<QVariant>)> done = {});
    // Between 0 and 1 while a page loads.
    double estimatedProgress() const { return m_progress; }

    ScrollView *scrollView() const { return m_scrollView; }

    WebViewDelegate *delegate() const;
    void setDelegate(WebViewDelegate *delegate);

    // The bridge attached to this view (set by ScriptBridge).
    void attachBridge(ScriptBridge *bridge);
    // A page-side script put into every main-frame document after the bridge's own, once a
    // bridge is attached (set it before).
    void setBridgeLibrary(const QString &source) { m_bridgeLibrary = source; }

signals:
    void progressChanged(double progress);
    // A main-frame load ended (after the delegate heard of it).
    void loadFinished(bool ok);

protected:
    void layoutSubviews() override;

private:
    bool pageShouldStartLoad(const QString &urlText, WebNavigationType type, bool mainFrame) override;
    void pageDidStartLoad() override;
    void pageDidFinishLoad() override;
    void pageDidFailLoad(const QString &error) override;
    void pageProgressChanged(double progress) override;
    void pageScrolled(QPointF position, QSizeF contentSize) override;
    void pageBridgeMessage(const QJsonObject &message) override;

    void setUpViews();
    void scrollViewMoved();
    void placePage();

    std::unique_ptr<WebPage> m_page;
    ScrollView *m_scrollView { nullptr };
    View *m_pageHolder { nullptr };
    QGraphicsProxyWidget *m_proxy { nullptr };
    platform::WeakSlot<WebViewDelegate> m_delegate;
    QPointer<ScriptBridge> m_bridge;
    QUrl m_loadedPageUrl;
    QString m_bridgeLibrary;
    double m_progress { 0 };
    bool m_followingPage { false };
    std::unique_ptr<class WebScrollFollower> m_follower;
};

} // namespace ui
