/*
 * Runs a login page in a web view and turns its redirect into a token or a cancel for the
 * delegate. show loads the server URL with the parameters in its query. webViewShouldStartLoad
 * watches each navigation for the redirect address, matching http or https only. The dismiss
 * helpers report to the delegate before close. m_tokenTaken and m_closing keep redirects and
 * failure reports from being handled after a token arrives or once closing has begun. The close
 * itself is posted to the scheduler, so it happens on a later turn.
 */
#include "share/TencentLoginZoneViewController.h"

#include "core/Theme.h"
#include "share/OAuthRedirect.h"
#include "share/ShareColor.h"
#include "share/SinaWeibo.h"
#include "share/SinaWeiboRequest.h"

#include "shell/QBCommonViewController.h"

#include "platform/controls/ImageView.h"
#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"

#include <QtGui/QFontMetricsF>

namespace {

// The title keeps this many points of the page's width free.
constexpr double kTitleMargin = 112;

// The expiry of a redirect: absent gives none, 0 the distant future, else seconds from now.
QDateTime expiryFrom(const QUrl &url)
{
    // expires_in=7776000 gives now plus 90 days. Text that is not a number, such as "abc", reads
    // as 0 and so also gives the distant future.
    const auto value = OAuthRedirect::param(url, QStringLiteral("expires_in"));
    if (!value)
        return QDateTime();
    const qint64 seconds = value->toLongLong();
    if (seconds == 0)
        return QDateTime::fromSecsSinceEpoch(qint64(platform::Timer::distantFuture()));
    return platform::Scheduler::instance().currentDateTime().addSecs(seconds);
}

} // namespace

TencentLoginZoneViewController::TencentLoginZoneViewController(const QString &serverURL, const QVariantMap &params,
                                                               TencentLoginViewDelegate *delegate)
    : m_serverURL(serverURL)
    , m_params(params)
    , m_redirectURI(params.value(QStringLiteral("redirect_uri")).toString())
    , m_delegate(delegate)
{
}

TencentLoginZoneViewController::~TencentLoginZoneViewController() = default;

// An empty server URL gives an empty URL. Strict parsing makes a malformed URL invalid, which show
// then refuses to load.
QUrl TencentLoginZoneViewController::loadURL() const
{
    if (m_serverURL.isEmpty())
        return QUrl();
    return QUrl(SinaWeiboRequest::serializeURL(m_serverURL, m_params), QUrl::StrictMode);
}

void TencentLoginZoneViewController::viewDidLoad()
{
    buildPage(kTitle, kTitleMargin, view()->bounds().height() - kHeaderHeight);
    m_indicator->setBackgroundColor(Qt::transparent);
    show();
}

// Only a valid http(s) address is loaded. The spinner is centred on the web view's frame, so it
// starts only when both exist.
void TencentLoginZoneViewController::show()
{
    const QUrl url = loadURL();
    if (m_webView && url.isValid() && OAuthRedirect::isWebAddress(url))
        m_webView->loadRequest(url);
    if (m_indicator && m_webView) {
        m_indicator->setCenter(m_webView->frame().center());
        m_indicator->startAnimating();
    }
}

// Other navigations load only if they are web addresses and their text holds no "access_token=".
// On the redirect, a non-empty access_token is handed over with its expiry and the page stays
// open. Any other redirect counts as a cancel, and the delegate also hears
// tencentDialogNotLogin(false). Redirects after a token, or once closing, are vetoed silently.
bool TencentLoginZoneViewController::webViewShouldStartLoad(ui::WebView &webView, const QString &urlText,
                                                            ui::WebNavigationType type, bool mainFrame)
{
    Q_UNUSED(webView);
    Q_UNUSED(type);
    Q_UNUSED(mainFrame);
    const QUrl url(urlText);
    if (!OAuthRedirect(m_redirectURI, OAuthRedirect::Schemes::WebOnly).matches(url))
        return OAuthRedirect::isWebAddress(url) && !urlText.contains(QLatin1String("access_token="));
    if (m_tokenTaken || m_closing)
        return false;
    const QString token = OAuthRedirect::param(url, QStringLiteral("access_token")).value_or(QString());
    if (!token.isEmpty()) {
        // The page stays until the client has the open id and closes it.
        m_tokenTaken = true;
        if (auto *d = m_delegate.get())
            d->tencentDialogLogin(token, expiryFrom(url));
        return false;
    }
    // dialogDidCancel calls the delegate, which may destroy this page, so self is checked before
    // the last callback.
    QPointer<TencentLoginZoneViewController> self(this);
    dialogDidCancel(url);
    if (self) {
        if (auto *d = m_delegate.get())
            d->tencentDialogNotLogin(false);
    }
    return false;
}

void TencentLoginZoneViewController::webViewDidFinishLoad(ui::WebView &webView)
{
    stopIndicator();
    // A non-empty document title replaces the header title once the script answers.
    webView.evaluateJavaScript(QStringLiteral("document.title"),
                               platform::guard(this, [this](std::optional<QVariant> value) {
                                   if (value && !value->toString().isEmpty())
                                       placeTitle(value->toString(), kTitleMargin);
                               }));
    // On every finished load the body's orientation attribute is set to 90 in landscape and
    // removed otherwise.
    const bool landscape = platform::Device::isLandscape(platform::Device::current().orientation());
    webView.evaluateJavaScript(landscape ? QStringLiteral("document.body.setAttribute('orientation', 90);")
                                         : QStringLiteral("document.body.removeAttribute('orientation');"));
}

void TencentLoginZoneViewController::webViewDidFailLoad(ui::WebView &webView, const QString &error)
{
    Q_UNUSED(webView);
    // A load this page stopped itself, or one after the redirect, is no network failure.
    if (m_tokenTaken || m_closing || error == QLatin1String("stopped"))
        return;
    // Otherwise the page closes with the error. If the page survives that, the delegate also hears
    // tencentDidNotNetWork.
    stopIndicator();
    QPointer<TencentLoginZoneViewController> self(this);
    dismissWithError(error, true);
    if (self) {
        if (auto *d = m_delegate.get())
            d->tencentDidNotNetWork();
    }
}

// Reports completion or non-completion, then closes; close ignores repeated calls.
void TencentLoginZoneViewController::dismissWithSuccess(bool success, bool animated)
{
    if (auto *d = m_delegate.get()) {
        if (success)
            d->dialogDidComplete(*this);
        else
            d->dialogDidNotComplete(*this);
    }
    close(animated);
}

void TencentLoginZoneViewController::dismissWithError(const QString &error, bool animated)
{
    if (auto *d = m_delegate.get())
        d->dialogDidFailWithError(*this, error);
    close(animated);
}

// The URL notice comes before the general not-complete notice and the close.
void TencentLoginZoneViewController::dialogDidCancel(const QUrl &url)
{
    if (auto *d = m_delegate.get())
        d->dialogDidNotCompleteWithUrl(url);
    dismissWithSuccess(false, true);
}

void TencentLoginZoneViewController::dialogDidSucceed(const QUrl &url)
{
    if (auto *d = m_delegate.get())
        d->dialogCompleteWithUrl(url);
    dismissWithSuccess(true, true);
}

// A user cancel follows the same path as a redirect without a token, but with an empty URL and
// tencentDialogNotLogin(true).
void TencentLoginZoneViewController::cancel()
{
    QPointer<TencentLoginZoneViewController> self(this);
    dialogDidCancel(QUrl());
    if (self) {
        if (auto *d = m_delegate.get())
            d->tencentDialogNotLogin(true);
    }
}

// m_closing is set before loading stops, so the stopped load's failure callback and any later
// redirect are ignored.
void TencentLoginZoneViewController::close(bool animated)
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_webView)
        m_webView->stopLoading();
    // Closed on the next turn: the page may be closing from inside its own navigation veto.
    platform::Scheduler::instance().post(platform::guard(this, [this, animated] {
        if (m_isFullScreen) {
            dismissViewController(animated);
            return;
        }
        if (auto *nav = qobject_cast<ui::NavigationController *>(m_controller.data()))
            nav->popViewController(animated);
    }));
}

// Back button: dismisses or pops immediately, without setting m_closing or telling the delegate.
void TencentLoginZoneViewController::didTopLeftButtonTouched()
{
    if (m_isFullScreen) {
        dismissViewController(true);
        return;
    }
    if (auto *nav = qobject_cast<ui::NavigationController *>(m_controller.data()))
        nav->popViewController(true);
}
