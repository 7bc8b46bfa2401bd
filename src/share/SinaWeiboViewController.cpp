/*
 * Shows the authorisation page in a web view and turns the redirect back to the app's redirect
 * address into one result for a delegate. viewDidLoad builds the page and calls show, which loads
 * authorizeURL, sizes the view and starts the spinner. webViewShouldStartLoad inspects every
 * navigation. Anything that is not the redirect loads only if it is a web address; the redirect
 * itself is vetoed and yields either the error fields or the code. m_resultGiven lets that report
 * happen once, and hide stops the page and closes it on a later scheduler turn.
 * CustomNavigationController defers rotation to its top screen.
 */
#include "share/SinaWeiboViewController.h"

#include "core/Theme.h"
#include "share/OAuthRedirect.h"
#include "share/PlatformHosts.h"
#include "share/ShareColor.h"
#include "share/SinaWeibo.h"
#include "share/SinaWeiboRequest.h"

#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"
#include "shell/QBCommonViewController.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"

#include <QtGui/QFontMetricsF>

#include <cmath>

namespace {

// Height kept free at the top of the screen when sizing the page; it is also added back to the web
// area's height in viewDidLoad.
constexpr double kStatusBarHeight = 20;

} // namespace

SinaWeiboViewController::SinaWeiboViewController(const QVariantMap &authParams, SinaWeiboAuthorizeViewDelegate *delegate)
    : m_authParams(authParams)
    , m_appRedirectURI(authParams.value(QStringLiteral("redirect_uri")).toString())
    , m_delegate(delegate)
{
}

SinaWeiboViewController::~SinaWeiboViewController() = default;

// Returns an invalid URL when no host is configured, which makes show skip loading. Otherwise
// every auth parameter goes into the query of "oauth2/authorize" under that base.
QUrl SinaWeiboViewController::authorizeURL() const
{
    const QString base = PlatformHosts::sinaWeiboOpenApiBase();
    if (base.isEmpty())
        return QUrl();
    return QUrl(SinaWeiboRequest::serializeURL(base + QStringLiteral("oauth2/authorize"), m_authParams));
}

void SinaWeiboViewController::viewDidLoad()
{
    // The web area's height is the view's height minus kHeaderHeight plus kStatusBarHeight.
    buildPage(QStringLiteral("新浪微博"), 110, view()->bounds().height() - kHeaderHeight + kStatusBarHeight);
    ui::View *root = view();
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The spinner is centred now and stays centred through resizes, because all four of its
    // margins flex.
    m_indicator->setCenter(root->bounds().center());
    m_indicator->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                     | ui::FlexibleBottomMargin);
    show();
}

void SinaWeiboViewController::viewWillDisappear(bool animated)
{
    Q_UNUSED(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void SinaWeiboViewController::show()
{
    const QUrl url = authorizeURL();
    // Loading is skipped when no host is configured, but sizing and the spinner still happen.
    if (url.isValid() && m_webView)
        m_webView->loadRequest(url);
    sizeToFitOrientation();
    if (m_indicator)
        m_indicator->startAnimating();
}

// Fits the view to the screen below the status bar: full size on phones, 60% of each side on a
// pad, rounded down, centred on the rounded-up middle. A 768×1024 pad gives an area of 768×1004,
// so the view is 460×602 and centred at (384, 522).
void SinaWeiboViewController::sizeToFitOrientation()
{
    const QSizeF screen = platform::Device::current().screenSize();
    const QRectF appFrame(0, kStatusBarHeight, screen.width(), screen.height() - kStatusBarHeight);
    const QPointF centre(appFrame.x() + std::ceil(appFrame.width() / 2), appFrame.y() + std::ceil(appFrame.height() / 2));
    const double scale = platform::Device::current().isPad() ? 0.6 : 1.0;
    const double width = std::floor(appFrame.width() * scale);
    const double height = std::floor(appFrame.height() * scale);
    view()->setFrame(QRectF(0, 0, width, height));
    view()->setCenter(centre);
}

// Loading stops at once, but the close is posted through the scheduler and runs only after the
// current call returns.
void SinaWeiboViewController::hide()
{
    if (m_webView)
        m_webView->stopLoading();
    platform::Scheduler::instance().post(platform::guard(this, [this] { closeAfterResult(); }));
}

// A page opened from the log view is left open. A full-screen page is dismissed. Otherwise the
// page is popped, but only if m_controller is a navigation controller.
void SinaWeiboViewController::closeAfterResult()
{
    if (m_isFromLogView)
        return;
    if (m_isFullScreen) {
        dismissViewController(true);
        return;
    }
    if (auto *nav = qobject_cast<ui::NavigationController *>(m_controller.data()))
        nav->popViewController(true);
}

// The close is scheduled before the delegate hears of the cancel.
void SinaWeiboViewController::cancel()
{
    hide();
    if (auto *d = m_delegate.get())
        d->authorizeViewDidCancel(*this);
}

// Back button: dismisses when full screen, otherwise pops through Navigator. Unlike
// closeAfterResult, it ignores m_isFromLogView.
void SinaWeiboViewController::didTopLeftButtonTouched()
{
    if (m_isFullScreen) {
        dismissViewController(true);
        return;
    }
    Navigator::pop(this);
}

// A navigation that is not the redirect, whatever its scheme, loads only if it is a web address.
// The redirect never loads, and once a result has been given later redirects are ignored. An
// error_code takes priority over a code; whichever of the four error fields are present are copied
// into info. A redirect carrying neither is vetoed without any report.
bool SinaWeiboViewController::webViewShouldStartLoad(ui::WebView &webView, const QString &urlText,
                                                     ui::WebNavigationType type, bool mainFrame)
{
    Q_UNUSED(webView);
    Q_UNUSED(type);
    Q_UNUSED(mainFrame);
    const QUrl url(urlText);
    if (!OAuthRedirect(m_appRedirectURI, OAuthRedirect::Schemes::Any).matches(url))
        return OAuthRedirect::isWebAddress(url);
    if (m_resultGiven)
        return false;
    if (OAuthRedirect::param(url, QStringLiteral("error_code"))) {
        QVariantMap info;
        for (const QString &key : { QStringLiteral("error"), QStringLiteral("error_uri"), QStringLiteral("error_code"),
                                    QStringLiteral("error_description") }) {
            if (const auto value = OAuthRedirect::param(url, key))
                info.insert(key, *value);
        }
        // The flag and hide come before the delegate call, so a redirect arriving during the
        // callback is already ignored.
        m_resultGiven = true;
        hide();
        if (auto *d = m_delegate.get())
            d->authorizeViewDidFailWithErrorInfo(*this, info);
    } else if (const auto code = OAuthRedirect::param(url, QStringLiteral("code"))) {
        m_resultGiven = true;
        hide();
        if (auto *d = m_delegate.get())
            d->authorizeViewDidRecieveAuthorizationCode(*this, *code);
    }
    return false;
}

void SinaWeiboViewController::webViewDidFinishLoad(ui::WebView &webView)
{
    Q_UNUSED(webView);
    stopIndicator();
}

// A failed load only stops the spinner, the same as a finished one; the error text is dropped.
void SinaWeiboViewController::webViewDidFailLoad(ui::WebView &webView, const QString &error)
{
    Q_UNUSED(error);
    webViewDidFinishLoad(webView);
}

// With no screen on the stack, rotation is allowed and the supported orientations fall back to
// portrait.
bool CustomNavigationController::shouldAutorotate() const
{
    if (auto *top = topViewController())
        return top->shouldAutorotate();
    return true;
}

ui::InterfaceOrientations CustomNavigationController::supportedInterfaceOrientations() const
{
    if (auto *top = topViewController())
        return top->supportedInterfaceOrientations();
    return ui::InterfaceOrientationPortrait;
}
