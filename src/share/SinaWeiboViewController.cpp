#include "share/SinaWeiboViewController.h"

#include "core/Theme.h"
#include "share/OAuthRedirect.h"
#include "share/PlatformHosts.h"
#include "share/ShareColor.h"
#include "share/SinaWeibo.h"
#include "share/SinaWeiboRequest.h"

#include "shell/AppDelegate.h"
#include "shell/KWNavigationController.h"
#include "shell/QBCommonViewController.h"

#include "platform/ActivityIndicator.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Guard.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Scheduler.h"

#include <QtGui/QFontMetricsF>

#include <cmath>

namespace {

constexpr double kHeaderHeight = 64;
constexpr double kHeaderContentsHeight = 44;
constexpr double kStatusBarHeight = 20;

} // namespace

SinaWeiboViewController::SinaWeiboViewController(const QVariantMap &authParams, SinaWeiboAuthorizeViewDelegate *delegate)
    : m_authParams(authParams)
    , m_appRedirectURI(authParams.value(QStringLiteral("redirect_uri")).toString())
    , m_delegate(delegate)
{
}

SinaWeiboViewController::~SinaWeiboViewController() = default;

QUrl SinaWeiboViewController::authorizeURL() const
{
    const QString base = PlatformHosts::sinaWeiboOpenApiBase();
    if (base.isEmpty())
        return QUrl();
    return QUrl(SinaWeiboRequest::serializeURL(base + QStringLiteral("oauth2/authorize"), m_authParams));
}

void SinaWeiboViewController::loadView()
{
    const QSizeF screen = platform::Device::current().screenSize();
    setView(new ui::View(QRectF(QPointF(0, 0), screen)));
}

void SinaWeiboViewController::viewDidLoad()
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
    ui::View *root = view();
    const double w = root->bounds().width();
    root->setBackgroundColor(Qt::white);
    root->setAutoresizesSubviews(true);
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);

    auto *header = new ui::View(QRectF(0, 0, w, kHeaderHeight));
    header->setBackgroundColor(theme::withAlpha(theme::pageBackground(), 0.95));
    header->setAutoresizingMask(ui::FlexibleWidth);
    root->addSubview(header);

    auto *title = new ui::Label();
    const QFont font = ui::Font::systemFont(19);
    title->setFont(font);
    title->setTextColor(theme::accentBlue());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setText(QStringLiteral("新浪微博"));
    title->setShadowColor(Qt::white);
    title->setShadowOffset(QSizeF(0, 1));
    const double limit = w - 110;
    double titleWidth = std::min(QFontMetricsF(font).horizontalAdvance(title->text()), limit);
    if (titleWidth + 4 <= limit)
        titleWidth += 4;
    title->setFrame(QRectF((w - titleWidth) / 2, (kHeaderHeight - kHeaderContentsHeight) / 2 + 10, titleWidth,
                           kHeaderContentsHeight));
    title->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    header->addSubview(title);
    m_titleLabel = title;

    auto *back = new ui::Button(QRectF(1, kHeaderHeight - kHeaderContentsHeight, 45, kHeaderContentsHeight));
    back->setImage(QBCommonViewController::packagedImage(QStringLiteral("navbar-icon-back.png")));
    back->setImage(QBCommonViewController::packagedImage(QStringLiteral("navbar-icon-back-active.png")),
                   ui::ControlStateHighlighted);
    back->addAction(ui::ControlEvent::TouchUpInside, platform::guard(this, [this] { didTopLeftButtonTouched(); }));
    header->addSubview(back);
    m_backButton = back;

    auto *separator = new ui::ImageView(QRectF(0, kHeaderHeight - 0.5, w, 0.5));
    separator->setBackgroundColor(theme::withAlpha(theme::bodyText(), 0.4));
    separator->setAutoresizingMask(ui::FlexibleWidth);
    header->addSubview(separator);

    auto *web = new ui::WebView(QRectF(0, kHeaderHeight, w, root->bounds().height() - kHeaderHeight + kStatusBarHeight));
    web->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    web->setDelegate(this);
    root->addSubview(web);
    m_webView = web;

    auto *spinner = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    spinner->setCenter(root->bounds().center());
    spinner->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                 | ui::FlexibleBottomMargin);
    root->addSubview(spinner);
    m_indicator = spinner;

    show();
}

void SinaWeiboViewController::viewWillAppear(bool animated)
{
    Q_UNUSED(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void SinaWeiboViewController::viewWillDisappear(bool animated)
{
    Q_UNUSED(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

ui::InterfaceOrientations SinaWeiboViewController::supportedInterfaceOrientations() const
{
    return ui::InterfaceOrientationPortrait;
}

void SinaWeiboViewController::show()
{
    const QUrl url = authorizeURL();
    if (url.isValid() && m_webView)
        m_webView->loadRequest(url);
    sizeToFitOrientation();
    if (m_indicator)
        m_indicator->startAnimating();
}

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

void SinaWeiboViewController::hide()
{
    if (m_webView)
        m_webView->stopLoading();
    platform::Scheduler::instance().post(platform::guard(this, [this] { closeAfterResult(); }));
}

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

void SinaWeiboViewController::cancel()
{
    hide();
    if (auto *d = m_delegate.get())
        d->authorizeViewDidCancel(*this);
}

void SinaWeiboViewController::didTopLeftButtonTouched()
{
    if (m_isFullScreen) {
        dismissViewController(true);
        return;
    }
    AppDelegate *app = AppDelegate::shared();
    if (auto *nav = app ? app->bvAppNavigation() : nullptr)
        nav->popViewController(true);
}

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
    if (m_indicator) {
        m_indicator->stopAnimating();
        m_indicator->setHidden(true);
    }
}

void SinaWeiboViewController::webViewDidFailLoad(ui::WebView &webView, const QString &error)
{
    Q_UNUSED(error);
    webViewDidFinishLoad(webView);
}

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
