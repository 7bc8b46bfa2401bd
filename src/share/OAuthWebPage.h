#pragma once

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/navigation/ViewController.h"
#include "platform/web/WebView.h"

#include <QtCore/QPointer>

// What the two OAuth web pages (Sina Weibo's authorisation, QZone's sign-in) are made of: a
// screen-sized portrait page under a 64-point translucent header with the centred title, a back
// button and a separator, the web view below it and a spinner while it loads. Each page reads
// its own redirect and says what its back button does.
class OAuthWebPage : public ui::ViewController, public ui::WebViewDelegate {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 64;
    static constexpr double kHeaderContentsHeight = 44;

    ~OAuthWebPage() override;

    bool isFullScreen() const { return m_isFullScreen; }
    void setIsFullScreen(bool on) { m_isFullScreen = on; }
    QObject *controller() const { return m_controller.data(); }
    void setController(QObject *controller) { m_controller = controller; }

    ui::WebView *webView() const { return m_webView.data(); }
    ui::Button *backButton() const { return m_backButton.data(); }
    ui::Label *titleLabel() const { return m_titleLabel.data(); }
    ui::ActivityIndicator *indicatorView() const { return m_indicator.data(); }

    void loadView() override;
    // The page keeps its own header: the navigation bar stays hidden.
    void viewWillAppear(bool animated) override;
    ui::InterfaceOrientations supportedInterfaceOrientations() const override;

    virtual void didTopLeftButtonTouched() = 0;

protected:
    OAuthWebPage();

    // Builds the header titled `title` (its width kept `titleMargin` points short of the page's),
    // the web view `webHeight` points tall below it and the spinner, on a white page.
    void buildPage(const QString &title, double titleMargin, double webHeight);
    // Sets the title's text and centres it in the header.
    void placeTitle(const QString &text, double titleMargin);
    void stopIndicator();

    bool m_isFullScreen { false };
    QPointer<QObject> m_controller;
    QPointer<ui::WebView> m_webView;
    QPointer<ui::Button> m_backButton;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::ActivityIndicator> m_indicator;
};
