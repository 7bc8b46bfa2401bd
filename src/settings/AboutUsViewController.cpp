/*
 * Shows the About page. configureView builds the top bar and a web view with scripts disabled, and
 * requestPage fetches the page's HTML from the server and loads it as built HTML.
 * webViewShouldStartLoad, the view's veto, lets one built-page load through after each loaded
 * reply, sends http links to an out-link screen, allows https and refuses everything else.
 * m_expectingPage links the reply handler to the veto.
 */
#include "settings/AboutUsViewController.h"

#include "core/Theme.h"
#include "settings/SettingsKit.h"

#include "shell/Navigator.h"

#include "core/config/Json_Decoder.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"

#include "platform/controls/Button.h"
#include "platform/runtime/Guard.h"
#include "platform/storage/Json.h"

#include <QtCore/QList>

AboutUsViewController::AboutUsViewController() = default;

AboutUsViewController::~AboutUsViewController() = default;

void AboutUsViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    view()->setBackgroundColor(theme::pageBackground());
    configureView();
}

void AboutUsViewController::configureView()
{
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(QString()));
    ui::View *top = topBar().view();
    // With no top bar the web view starts at the top of the view.
    const double topHeight = top ? top->frame().height() : 0;
    QRectF frame(0, topHeight, view()->width(), view()->height() - topHeight);
    if (!idString().isNull()) {
        m_itemModel = Json_Decoder::get_moduleWithId(idString());
        topBar().paint(ModuleChrome::forModule(idString()));
        applyChromeButtons(ModuleChrome::forModule(idString()));
        topBar().setTitle(TopBar::moduleTitle(idString()));
        // The module's bottom padding shortens the web view, e.g. a 600-high area with padding 50
        // leaves 550.
        frame.setHeight(frame.height() - (m_itemModel ? m_itemModel->viewPaddingBottom() : 0));
    } else {
        topBar().setTitle(QStringLiteral("关于我们"));
        if (ui::Button *right = topBar().rightButton())
            right->removeFromSuperview();
    }
    m_webView = new ui::WebView(frame);
    m_webView->setScriptsEnabled(false);
    m_webView->setDelegate(this);
    // Inserted below the top bar, so the bar stays drawn over the page.
    if (top)
        view()->insertSubviewBelow(m_webView, top);
    else
        view()->addSubview(m_webView);
    requestPage();
}

void AboutUsViewController::requestPage()
{
    // Server address, then the system app id (empty text when absent), then "/aboutus".
    const QString address = QStringLiteral("%1%2/aboutus")
                                .arg(BVHttp::getHttpAppkUrl(), platform::json::textOrEmpty(Json_Decoder::get_systemAppId()));
    m_request = KWRequest::sharedRequestInstance().request(
        address, QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeOptional,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            // Transport errors show nothing; server errors show the server's message; a success
            // without string data shows a fixed notice.
            if (error.isError())
                return;
            if (reply.isServerError()) {
                notice().show(reply.msg, QString());
                return;
            }
            if (!reply.isSuccess() || !reply.data.isString()) {
                notice().show(QStringLiteral("数据有错误"), QString());
                return;
            }
            if (m_webView) {
                // Set before loading, so the veto sees it when the built page's bvpkg address is
                // asked for; an empty base address makes the HTML be served under that address.
                m_expectingPage = true;
                m_webView->loadHTMLString(reply.data.toString(), QUrl());
            }
        });
}

bool AboutUsViewController::webViewShouldStartLoad(ui::WebView &, const QString &urlText, ui::WebNavigationType,
                                                   bool)
{
    // Compared in lower case, so the built page's /Pages/ path matches "pages/".
    const QString lower = urlText.trimmed().toLower();
    if (lower.startsWith(QLatin1String("http://"))) {
        // A page already on top of the stack opens no other.
        const QList<ui::ViewController *> stack = Navigator::stack(this);
        // http links are always refused here; an out-link screen is pushed unless one is already
        // on top, and an empty stack opens nothing.
        if (!stack.isEmpty() && !Navigator::isScreen(stack.last(), QStringLiteral("OutLinkDetailViewController")))
            Navigator::show(Navigator::navigateToControllerWithOutLink(urlText, QString(), QString(), QString()), this);
        return false;
    }
    if (lower.startsWith(QLatin1String("https://")))
        return true;
    // The page's own text, served under the package address, loads once; nothing else does.
    if (m_expectingPage && lower.startsWith(QLatin1String("bvpkg://package/pages/"))) {
        m_expectingPage = false;
        return true;
    }
    return false;
}
