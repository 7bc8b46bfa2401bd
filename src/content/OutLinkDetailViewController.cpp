/*
 * Runs an in-app browser screen on the shared web screen base. viewDidLoad sets up the top bar,
 * configureWebView loads the page, and configureTooleView adds the close button, a dimming layer,
 * the bottom tool sheet and the progress bar. Web view callbacks drive that chrome: progress shows
 * and hides the bar, a finished load names the site and swaps the back images, and the top-left
 * button walks the page history before it leaves the screen. Pages can ask for user or device data
 * through fragments such as #func=getUserInfo. These run only after an authorization check and
 * only reach the document that asked.
 */
#include "content/OutLinkDetailViewController.h"

#include "content/H5Authorization.h"
#include "content/OutLinkPage.h"

#include "core/DeviceExtend.h"
#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/session/MemberSession.h"

#include "shell/Navigator.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressView.h"
#include "platform/device/AppInfo.h"
#include "platform/device/Device.h"
#include "platform/device/Pasteboard.h"
#include "platform/device/Reachability.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scheduler.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

#include <QtCore/QJsonDocument>

using platform::Log;

namespace {

const QColor kBarColour = theme::withAlpha(QColor(0x00, 0x00, 0x00), 0.8); // the bar of a page outside any module

const QColor kPageColour { 0x66, 0x66, 0x66 };
const QColor kSheetColour { 0xE9, 0xE7, 0xE8 };
const QColor kSheetTextColour { 0x5B, 0x5B, 0x5B };
const QColor kProgressColour { 0x62, 0xB8, 0xE9 };

QString defaultsText(const QString &key)
{
    return platform::UserDefaults::standard().stringForKey(key);
}

// The back images fill the 44 x 44 button.
ui::Image backImage(const QString &name)
{
    return TopBar::packagedImage(name);
}

// The address without its fragment, for comparing documents.
QString documentAddress(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded | QUrl::RemoveFragment);
}

} // namespace

OutLinkDetailViewController::OutLinkDetailViewController() : OutLinkWebScreen(false) {}

OutLinkDetailViewController::OutLinkDetailViewController(const ScreenRoute &route) : OutLinkWebScreen(false)
{
    // A route without an address leaves m_outlinkUrl untouched.
    if (route.address)
        m_outlinkUrl = *route.address;
}
OutLinkDetailViewController::~OutLinkDetailViewController() = default;

void OutLinkDetailViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopBar();
    view()->setBackgroundColor(kPageColour);
    m_viewTop = topBar().view();
    // Leaves 190 points for the bar's buttons, so on a 375-wide view the title may take up to 185.
    topBar().setTitleMaxWidth(view()->bounds().width() - 190);
    // Buttons first come from the chrome of no module. A page opened with a module id then gets
    // that module's bar painting, and any other page gets the dark translucent bar.
    applyChromeButtons(ModuleChrome::forModule(QString()));
    if (!idString().isNull())
        topBar().paint(ModuleChrome::forModule(idString()));
    else
        topBar().setBackground(kBarColour, true);
    // Order matters: the views configureTooleView adds come after the page, so the dim layer and
    // the sheet start out above it.
    configureWebView();
    configureTooleView();
}

void OutLinkDetailViewController::configureWebView()
{
    addPageArea(view()->bounds().height());
    addPageWeb();
    loadPage();
}

ui::View *OutLinkDetailViewController::getMenuItem(const QString &image, std::function<void()> action, const QString &label)
{
    // Each item is 60 wide: a 60 x 60 white rounded button with its label centred at y = 74 below
    // it. The y of 40 matches what resetMenuItems sets.
    auto *item = new ui::View(QRectF(0, 40, 60, 84));
    auto *button = new ui::Button(QRectF(0, 0, 60, 60));
    button->setBackgroundColor(Qt::white);
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    button->setImage(TopBar::packagedImage(image));
    button->onTouchUpInside = std::move(action);
    item->addSubview(button);
    auto *text = new ui::Label;
    text->setFont(ui::Font::systemFont(12));
    text->setTextColor(kSheetTextColour);
    text->setBackgroundColor(Qt::transparent);
    text->setText(label);
    text->sizeToFit();
    text->setCenter(QPointF(30, 74));
    item->addSubview(text);
    return item;
}

void OutLinkDetailViewController::configureTooleView()
{
    topBar().resetButton(TopBar::Side::Right, TopBar::packagedImage(QStringLiteral("bv_nav_setting_nor.png")),
                        TopBar::packagedImage(QStringLiteral("bv_nav_setting_pre.png")));

    ui::Button *back = topBar().leftButton();
    // Close sits just right of the back button, 40 wide and at the same height. Without a back
    // button it falls back to x 44, y 20. It pops the screen at once and stays hidden until going
    // back in the page leaves more history.
    auto *close = new ui::Button;
    close->setTitle(QStringLiteral("关闭"));
    close->setTitleColor(Qt::white);
    if (back)
        close->setFrame(QRectF(back->frame().x() + back->frame().width(), back->frame().y(), 40, back->frame().height()));
    else
        close->setFrame(QRectF(44, 20, 40, 44));
    close->setHidden(true);
    close->onTouchUpInside = platform::guard(this, [this] { Navigator::pop(this); });
    if (back && back->superview())
        back->superview()->addSubview(close);
    else if (m_viewTop)
        m_viewTop->addSubview(close);
    m_closeButton = close;

    const QRectF bounds = view()->bounds();
    // A full-screen button behind the sheet. It dims the page while the sheet is open and closes
    // the sheet on any touch outside it.
    auto *dim = new ui::Button(bounds);
    dim->setBackgroundColor(Qt::black);
    dim->setAlpha(0);
    // Out of the way of touches while the sheet is closed.
    dim->setHidden(true);
    dim->onTouchUpInside = platform::guard(this, [this] { hideTooleView(); });
    view()->addSubview(dim);
    m_tooleHiddenView = dim;

    // The sheet starts with its top at the view's height, just off the bottom edge. showTooleView
    // slides it up by kSheetHeight.
    auto *sheet = new ui::View(QRectF(0, bounds.height(), bounds.width(), kSheetHeight));
    sheet->setBackgroundColor(kSheetColour);
    sheet->setUserInteractionEnabled(true);
    m_menuRefresh = getMenuItem(QStringLiteral("bv_web_fresh.png"), platform::guard(this, [this] { refresh(); }), QStringLiteral("刷新"));
    m_menuCopyUrl = getMenuItem(QStringLiteral("bv_web_copy.png"), platform::guard(this, [this] { copyUrl(); }), QStringLiteral("复制链接"));
    m_menuOpenInBrower = getMenuItem(QStringLiteral("bv_web_browser.png"), platform::guard(this, [this] { openInBrowser(); }),
                                     QStringLiteral("浏览器中打开"));
    sheet->addSubview(m_menuRefresh);
    sheet->addSubview(m_menuCopyUrl);
    sheet->addSubview(m_menuOpenInBrower);
    m_tooleView = sheet;
    // Lays out all three items. enableNavMenu may later hide some of them and re-space the rest.
    resetMenuItems(true, true, true);
    // Cancel fills the last 50 points of the 200-point sheet, starting at 150.
    auto *cancel = new ui::Button(QRectF(0, 150, bounds.width(), 50));
    cancel->setBackgroundColor(Qt::white);
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(Qt::black);
    cancel->setFont(ui::Font::systemFont(18));
    cancel->onTouchUpInside = platform::guard(this, [this] { hideTooleView(); });
    sheet->addSubview(cancel);
    view()->addSubview(sheet);

    ui::View *top = m_viewTop.data();
    // The bar sits at the top bar's bottom edge, or at 0 when there is no top bar. The 2.5
    // vertical scale thickens the thin bar.
    const double topBottom = top ? top->frame().height() + top->frame().y() : 0;
    auto *progress = new ui::ProgressView;
    progress->setFrame(QRectF(0, topBottom, bounds.width(), 30));
    progress->setProgressTintColor(kProgressColour);
    progress->setTransform(QTransform::fromScale(1, 2.5));
    // Inserted below the top bar so the top bar stays drawn over it.
    if (top)
        view()->insertSubviewBelow(progress, top);
    else
        view()->addSubview(progress);
    m_progressView = progress;
}

void OutLinkDetailViewController::resetMenuItems(bool refresh, bool copy, bool openInBrowser)
{
    const QList<std::pair<ui::View *, bool>> items { { m_menuRefresh.data(), refresh },
                                                     { m_menuCopyUrl.data(), copy },
                                                     { m_menuOpenInBrower.data(), openInBrowser } };
    int count = 0;
    for (const auto &[item, shown] : items)
        count += shown ? 1 : 0;
    Log::line(QStringLiteral("btnNUM %1").arg(count));
    // Shown items share the width evenly: count items of 60 leave count + 1 equal gaps. For a
    // 375-wide view with all three shown, gap = (375 - 180) / 4 = 48.75, giving x = 48.75, 157.5
    // and 266.25. With two shown, gap = 85 and x = 85, 230.
    const double gap = (view()->bounds().width() - 60.0 * count) / (count + 1);
    int i = 0;
    for (const auto &[item, shown] : items) {
        if (!item)
            continue;
        // Hidden items keep their old frames and are skipped, so i counts only the shown ones.
        item->setHidden(!shown);
        if (!shown)
            continue;
        ++i;
        item->setFrame(QRectF(i * gap + (i - 1) * 60.0, 40, 60, 84));
    }
}

void OutLinkDetailViewController::showTooleView()
{
    // The dim layer is unhidden and raised first, then the sheet above it. The sheet stays
    // touchable, and the dim layer catches touches everywhere else.
    if (m_tooleHiddenView) {
        m_tooleHiddenView->setHidden(false);
        view()->bringSubviewToFront(m_tooleHiddenView);
    }
    if (m_tooleView)
        view()->bringSubviewToFront(m_tooleView);
    const double height = view()->bounds().height();
    // Animates the dim layer to half opacity and the sheet's top to height - 200, which puts its
    // full height on screen.
    ui::animate(kSheetSeconds, [this, height] {
        if (m_tooleHiddenView)
            m_tooleHiddenView->setAlpha(0.5);
        if (m_tooleView) {
            QRectF frame = m_tooleView->frame();
            frame.moveTop(height - kSheetHeight);
            m_tooleView->setFrame(frame);
        }
    });
}

void OutLinkDetailViewController::hideTooleView()
{
    const double height = view()->bounds().height();
    ui::animate(kSheetSeconds, [this, height] {
        if (m_tooleHiddenView)
            m_tooleHiddenView->setAlpha(0);
        if (m_tooleView) {
            QRectF frame = m_tooleView->frame();
            frame.moveTop(height);
            m_tooleView->setFrame(frame);
        }
    }, platform::guard(this, [this](bool) {
        if (m_tooleHiddenView && m_tooleHiddenView->alpha() == 0)
            m_tooleHiddenView->setHidden(true);
    }));
}

void OutLinkDetailViewController::didTopRightButtonTouched(ui::Button *)
{
    showTooleView();
}

void OutLinkDetailViewController::refresh()
{
    reloadLocalViewData();
    hideTooleView();
}

void OutLinkDetailViewController::copyUrl()
{
    // Copies the address the web view is on now, not the one the screen was opened with.
    if (m_outLinkWeb)
        platform::Pasteboard::generalPasteboard().setString(m_outLinkWeb->url().toString(QUrl::FullyEncoded));
    hideTooleView();
}

void OutLinkDetailViewController::openInBrowser()
{
    // The browser is opened only for addresses that OutLinkPage::mainFrameAllowed accepts. The
    // sheet closes either way.
    if (m_outLinkWeb && OutLinkPage::mainFrameAllowed(m_outLinkWeb->url().toString()))
        platform::Application::shared().openURL(m_outLinkWeb->url());
    hideTooleView();
}

void OutLinkDetailViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Runs on every appearance, not just the first, so returning from another screen sends the
    // state again.
    sendLoginState();
}

void OutLinkDetailViewController::didTopLeftButtonTouched(ui::Button *sender)
{
    // The progress bar is hidden before any back step so a stale bar does not linger.
    if (m_progressView)
        m_progressView->setHidden(true);
    // With no page history the button leaves the screen. The screen is popped when it is on top of
    // its stack and is not the root screen; otherwise the base class handles the touch.
    if (!m_outLinkWeb || !m_outLinkWeb->canGoBack()) {
        // Leaves the navigation it is on (the root one in the program).
        const QList<ui::ViewController *> stack = Navigator::stack(this);
        if (!isRootScreen() && !stack.isEmpty() && stack.last() == this)
            Navigator::pop(this);
        else
            QBCommonViewController::didTopLeftButtonTouched(sender);
        return;
    }
    // With history, it steps back in the page. The close button appears if history still remains,
    // giving a one-touch way out.
    m_outLinkWeb->goBack();
    if (m_outLinkWeb->canGoBack() && m_closeButton)
        m_closeButton->setHidden(false);
}

bool OutLinkDetailViewController::webViewShouldStartLoad(ui::WebView &webView, const QString &urlText, ui::WebNavigationType,
                                                         bool mainFrame)
{
    // Subframe loads are never checked here. Main-frame loads must pass
    // OutLinkPage::mainFrameAllowed.
    if (!mainFrame)
        return true;
    if (!OutLinkPage::mainFrameAllowed(urlText))
        return false;
    const QStringList parts = urlText.split(u'#');
    if (parts.size() >= 2 && parts.at(1).contains(u'=')) {
        QString function;
        std::optional<QString> parameter;
        for (const QString &piece : parts.at(1).split(u'&')) {
            const QStringList pair = piece.split(u'=');
            if (pair.size() < 2)
                continue;
            if (pair.at(0) == QLatin1String("func"))
                function = pair.at(1);
            else if (pair.at(0) == QLatin1String("parameter"))
                parameter = QUrl::fromPercentEncoding(pair.at(1).toUtf8());
        }
        // Only the current page's own fragments are its requests: a link to another page is
        // no request of this one.
        if (documentAddress(QUrl(urlText)) == documentAddress(webView.url()))
            runJavaScriptFunc(function, parameter);
    }
    return true;
}

QJsonObject OutLinkDetailViewController::userInfoAnswer(const std::optional<QString> &parameter)
{
    QJsonObject userInfo;
    // When signed out, userInfo stays an empty object, so the page still receives a userInfo key.
    if (MemberSession::shared().hasLogined()) {
        const QString memberId = defaultsText(QStringLiteral("memberId"));
        const QString avatar = defaultsText(QStringLiteral("header_url"));
        const QString token = defaultsText(QStringLiteral("userTokenKey"));
        if (!token.isEmpty())
            Log::addSecretValue(token);
        // picurl is kept only when it is longer than 9 characters and is otherwise sent empty.
        // telephone is always empty.
        userInfo = {
            { "z3quid", QStringLiteral("Brimvale") + platform::json::text(Json_Decoder::get_systemAppId()) + u'_' + memberId },
            { "userid", memberId },
            { "userTokenKey", token },
            { "username", defaultsText(QStringLiteral("name")) },
            { "picurl", avatar.size() > 9 ? avatar : QString() },
            { "telephone", QString() },
        };
    }
    QJsonObject answer { { "userInfo", userInfo } };
    // The page's parameter is echoed back unchanged, and only when the request carried one.
    if (parameter)
        answer.insert(QStringLiteral("parameter"), *parameter);
    return answer;
}

QJsonObject OutLinkDetailViewController::deviceInfoAnswer(const std::optional<QString> &parameter)
{
    // Renames some deviceDictionary keys for the page, for example programVersion becomes
    // program_version. imei and iccid are sent as empty strings.
    const QJsonObject device = BVWebView::deviceDictionary();
    QJsonObject deviceInfo {
        { "system", device.value("system") },
        { "types", device.value("types") },
        { "program_version", device.value("programVersion") },
        { "devices_token", platform::Device::current().identifierForVendor() },
        { "program_name", device.value("programName") },
        { "imei", QString() },
        { "iccid", QString() },
    };
    QJsonObject answer { { "deviceInfo", deviceInfo } };
    if (parameter)
        answer.insert(QStringLiteral("parameter"), *parameter);
    return answer;
}

void OutLinkDetailViewController::evaluateWithJSON(const QString &functionName, const QJsonObject &answer,
                                                   const QString &pageAddress)
{
    // Dropped if the web view is gone or has moved to another document since the request. The
    // answer then never reaches a page that did not ask for it.
    if (!m_outLinkWeb || documentAddress(m_outLinkWeb->url()) != pageAddress)
        return;
    // The indented JSON becomes the call's argument, so a getUserInfo answer runs as
    // getUserInfo({...}); in the page.
    QString json = QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Indented));
    if (json.isEmpty())
        Log::line(QStringLiteral("Got an error: %1").arg(QStringLiteral("empty")));
    // The function name is one of the fixed names, never the page's text.
    m_outLinkWeb->evaluateJavaScript(QStringLiteral("%1(%2);").arg(functionName, json), [](std::optional<QVariant> result) {
        if (result)
            Log::line(QStringLiteral("js result: %1").arg(result->toString()));
        else
            Log::line(QStringLiteral("js failed"));
    });
}

void OutLinkDetailViewController::runJavaScriptFunc(const QString &functionName, const std::optional<QString> &parameter)
{
    if (!m_outLinkWeb)
        return;
    // The document address is taken now and carried into each callback. evaluateWithJSON then
    // compares it with the page loaded when authorization answers.
    const QString page = documentAddress(m_outLinkWeb->url());
    auto refused = [](int code, const QString &msg) { Log::line(QStringLiteral("old-style request refused: %1 %2").arg(code).arg(msg)); };
    if (functionName == QLatin1String("getUserInfo")) {
        // Each request passes two checks: authorize must call back, and the record it returns must
        // list the permission. getSystemInfo needs getDevice and goUcenter needs loadUrl. Any
        // other function name does nothing.
        m_outLinkWeb->authorize(QStringLiteral("getUserInfo"), false, platform::guard(this, [this, parameter, page](const QJsonObject &record) {
            if (!H5Authorization::lists(record, QStringLiteral("getUserInfo")))
                return;
            evaluateWithJSON(QStringLiteral("getUserInfo"), userInfoAnswer(parameter), page);
        }), refused);
    } else if (functionName == QLatin1String("getSystemInfo")) {
        m_outLinkWeb->authorize(QStringLiteral("getDevice"), false, platform::guard(this, [this, parameter, page](const QJsonObject &record) {
            if (!H5Authorization::lists(record, QStringLiteral("getDevice")))
                return;
            evaluateWithJSON(QStringLiteral("getSystemInfo"), deviceInfoAnswer(parameter), page);
        }), refused);
    } else if (functionName == QLatin1String("goUcenter")) {
        m_outLinkWeb->authorize(QStringLiteral("loadUrl"), false, platform::guard(this, [this](const QJsonObject &record) {
            if (!H5Authorization::lists(record, QStringLiteral("loadUrl")))
                return;
            // When signed in, the user centre opens; otherwise the sign-in screen opens with an
            // empty completion.
            ui::ViewController *screen = MemberSession::shared().hasLogined()
                ? Navigator::navigateToVipCenterControlle()
                : Navigator::navigateToVipLoginControlleWithBlock([] {});
            Navigator::show(screen, this);
        }), refused);
    }
}

void OutLinkDetailViewController::webViewDidStartLoad(ui::WebView &)
{
    beginPageLoad();
    noticeWhenOffline();
}

void OutLinkDetailViewController::webViewProgress(ui::WebViewProgress &, double value)
{
    if (!m_progressView)
        return;
    // Each progress report unhides the bar, which allRequestFinish hides again later.
    m_progressView->setHidden(false);
    m_progressView->setProgress(float(value), true);
}

void OutLinkDetailViewController::allRequestFinish(ui::WebViewProgress &)
{
    // The bar is hidden and reset kFinishDelay after all requests finish, so it can visibly reach
    // its end first. The scheduled task is kept in m_loadReports and guarded to this screen.
    m_loadReports.append(platform::Scheduler::instance().after(kFinishDelay, platform::guard(this, [this] {
        if (!m_progressView)
            return;
        m_progressView->setHidden(true);
        m_progressView->setProgress(0, true);
    })));
}

void OutLinkDetailViewController::showDipUrlLabel()
{
    if (!m_urlLabel) {
        ui::View *top = m_viewTop.data();
        // Created once, 44 high, at the top bar's height (64 when there is none). It goes below
        // m_scrZoom when that exists, so the site name shows behind the page.
        auto *label = new ui::Label(QRectF(0, top ? top->frame().height() : 64, view()->bounds().width(), 44));
        label->setBackgroundColor(Qt::transparent);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTextColor(Qt::white);
        label->setFont(ui::Font::systemFont(10));
        if (m_scrZoom)
            view()->insertSubviewBelow(label, m_scrZoom);
        else
            view()->addSubview(label);
        m_urlLabel = label;
    }
    m_urlLabel->setHidden(false);
    // Updated on every finished load with the host of m_urlHost, which webViewDidFinishLoad sets
    // just before calling this.
    m_urlLabel->setText(QStringLiteral("网页由 %1 提供").arg(m_urlHost.host()));
}

void OutLinkDetailViewController::setBackImages()
{
    topBar().resetButton(TopBar::Side::Left, backImage(QStringLiteral("bv_nav_back_nor.png")), backImage(QStringLiteral("bv_nav_back_pre.png")));
}

void OutLinkDetailViewController::webViewDidFinishLoad(ui::WebView &webView)
{
    m_urlHost = webView.url();
    showDipUrlLabel();
    takePageTitle(webView);
    ui::Button *back = topBar().leftButton();
    // Three cases. Page history gives back images and shows the back button. The only screen on
    // its navigation stack gets its module's chrome buttons. Any other screen gets back images.
    if (webView.canGoBack()) {
        setBackImages();
        if (back)
            back->setHidden(false);
    } else if (Navigator::stack(this).size() == 1) {
        applyChromeButtons(ModuleChrome::forModule(idString()));
    } else {
        setBackImages();
    }
}

void OutLinkDetailViewController::webViewDidFailLoad(ui::WebView &, const QString &error)
{
    Log::line(error);
    // After kFailureDelay the title changes to the failure text, but only if the progress bar is
    // hidden by then.
    m_loadReports.append(platform::Scheduler::instance().after(kFailureDelay, platform::guard(this, [this] {
        if (m_progressView && m_progressView->isHidden())
            topBar().setTitle(QStringLiteral("加载失败"));
    })));
}

void OutLinkDetailViewController::setNavTitle(const QJsonObject &message)
{
    // Only a string at params.title changes the bar; anything else is ignored.
    const QJsonValue title = message.value(QStringLiteral("params")).toObject().value(QStringLiteral("title"));
    if (title.isString())
        topBar().setTitle(title.toString());
}

void OutLinkDetailViewController::enableNavMenu(const QJsonObject &message)
{
    Log::line(QStringLiteral("api : %1").arg(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))));
    const QJsonValue paramsValue = message.value(QStringLiteral("params"));
    if (!paramsValue.isObject())
        return;
    const QJsonObject params = paramsValue.toObject();
    // Each flag falls back to the item's current visibility when its key is missing, so a message
    // changes only the items it names. {"params":{"copyUrl":false}} hides copy and keeps the other
    // two as they are.
    auto flag = [&](const char *key, bool current) {
        const QJsonValue value = params.value(QLatin1String(key));
        return platform::json::hasValue(value) ? platform::json::boolValue(value) : current;
    };
    // enable, when present, shows or hides the top bar's right button, which opens the sheet.
    if (platform::json::hasValue(params.value(QStringLiteral("enable")))) {
        if (ui::Button *right = topBar().rightButton())
            right->setHidden(!platform::json::boolValue(params.value(QStringLiteral("enable"))));
    }
    const bool refreshShown = flag("refresh", m_menuRefresh && !m_menuRefresh->isHidden());
    const bool copyShown = flag("copyUrl", m_menuCopyUrl && !m_menuCopyUrl->isHidden());
    const bool browserShown = flag("openInBrowser", m_menuOpenInBrower && !m_menuOpenInBrower->isHidden());
    resetMenuItems(refreshShown, copyShown, browserShown);
}
