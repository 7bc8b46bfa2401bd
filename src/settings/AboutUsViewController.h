#pragma once

#include "shell/QBCommonViewController.h"

#include "core/config/PlistModuleListModel.h"
#include "core/net/RequestHandle.h"

#include "platform/web/WebView.h"

#include <QtCore/QPointer>

#include <optional>

// The about page: the HTML text the content server keeps for the application, in a web view
// under the top bar, scripts off. Opened from settings (no module id, titled "关于我们") or as
// a module's screen (the module's title, colours and buttons). An http:// link opens an outlink
// screen; https:// links load in place; every other scheme is refused.
class AboutUsViewController : public QBCommonViewController, public ui::WebViewDelegate {
    Q_OBJECT
public:
    AboutUsViewController();
    ~AboutUsViewController() override;

    void viewDidLoad() override;
    void configureView();

    ui::WebView *webView() const { return m_webView.data(); }
    const std::optional<PlistModuleListModel> &itemModel() const { return m_itemModel; }

    bool webViewShouldStartLoad(ui::WebView &webView, const QString &urlText, ui::WebNavigationType type,
                                bool mainFrame) override;

private:
    void requestPage();

    QPointer<ui::WebView> m_webView;
    std::optional<PlistModuleListModel> m_itemModel;
    bool m_expectingPage { false };
    RequestHandle m_request;
};
