/*
 * Relays a web view's delegate calls to an optional proxy delegate and turns load events into
 * progress values for an optional progress delegate. A start reports 0.1, engine progress below 1
 * passes through, and a finished or failed load reports 1 and then allRequestFinish, each after
 * the proxy delegate has heard.
 */
#include "platform/web/WebViewProgress.h"

namespace ui {

WebViewProgress::WebViewProgress(QObject *parent) : QObject(parent) {}

void WebViewProgress::attach(WebView *webView)
{
    // attach() replaces any delegate the view had; set that one as the proxy delegate to keep it
    // informed.
    webView->setDelegate(this);
    connect(webView, &WebView::progressChanged, this, [this](double value) {
        // Values of 1 are left to the finish and fail handlers, so a completed load reports 1 only
        // once, after the proxy. On a start, the view's 0 passes through here and
        // webViewDidStartLoad() then reports 0.1.
        if (value < 1)
            setProgress(value);
    });
}

void WebViewProgress::setWebViewProxyDelegate(WebViewDelegate *delegate)
{
    m_proxy = delegate;
}

void WebViewProgress::setProgressDelegate(WebViewProgressDelegate *delegate)
{
    m_progressDelegate = delegate;
}

void WebViewProgress::setProgress(double value)
{
    m_progress = value;
    if (WebViewProgressDelegate *target = progressDelegate())
        target->webViewProgress(*this, value);
}

bool WebViewProgress::webViewShouldStartLoad(WebView &webView, const QString &urlText, WebNavigationType type,
                                             bool mainFrame)
{
    WebViewDelegate *target = proxyDelegate();
    return !target || target->webViewShouldStartLoad(webView, urlText, type, mainFrame);
}

void WebViewProgress::webViewDidStartLoad(WebView &webView)
{
    setProgress(0.1);
    if (WebViewDelegate *target = proxyDelegate())
        target->webViewDidStartLoad(webView);
}

void WebViewProgress::webViewDidFinishLoad(WebView &webView)
{
    if (WebViewDelegate *target = proxyDelegate())
        target->webViewDidFinishLoad(webView);
    setProgress(1);
    if (WebViewProgressDelegate *target = progressDelegate())
        target->allRequestFinish(*this);
}

void WebViewProgress::webViewDidFailLoad(WebView &webView, const QString &error)
{
    if (WebViewDelegate *target = proxyDelegate())
        target->webViewDidFailLoad(webView, error);
    setProgress(1);
    if (WebViewProgressDelegate *target = progressDelegate())
        target->allRequestFinish(*this);
}

} // namespace ui
