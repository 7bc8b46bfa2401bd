#pragma once

#include "platform/web/WebView.h"

#include <QtCore/QObject>

namespace ui {

class WebViewProgress;

class WebViewProgressDelegate : public platform::WeakAnchor {
public:
    virtual ~WebViewProgressDelegate() = default;
    virtual void webViewProgress(WebViewProgress &progress, double value)
    {
        Q_UNUSED(progress);
        Q_UNUSED(value);
    }
    // The page has completely loaded.
    virtual void allRequestFinish(WebViewProgress &progress) { Q_UNUSED(progress); }
};

// Sits between a web view and its screen: the view's delegate calls go on to the screen's
// delegate, and the progress delegate hears the load progress between 0 and 1 and when the
// page has completely loaded. Both delegates are held weakly.
class WebViewProgress : public QObject, public WebViewDelegate {
    Q_OBJECT
public:
    explicit WebViewProgress(QObject *parent = nullptr);

    // Makes this the view's delegate and follows its progress.
    void attach(WebView *webView);

    void setWebViewProxyDelegate(WebViewDelegate *delegate);
    void setProgressDelegate(WebViewProgressDelegate *delegate);
    double progress() const { return m_progress; }

    bool webViewShouldStartLoad(WebView &webView, const QString &urlText, WebNavigationType type,
                                bool mainFrame) override;
    void webViewDidStartLoad(WebView &webView) override;
    void webViewDidFinishLoad(WebView &webView) override;
    void webViewDidFailLoad(WebView &webView, const QString &error) override;

private:
    WebViewDelegate *proxyDelegate() const { return m_proxy; }
    WebViewProgressDelegate *progressDelegate() const { return m_progressDelegate; }
    void setProgress(double value);

    platform::WeakSlot<WebViewDelegate> m_proxy;
    platform::WeakSlot<WebViewProgressDelegate> m_progressDelegate;
    double m_progress { 0 };
};

} // namespace ui
