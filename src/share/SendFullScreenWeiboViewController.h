#pragma once

#include "share/WeiboComposeSheet.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/navigation/ViewController.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/TextView.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <memory>
#include <vector>

namespace ui {
class NavigationController;
}

// The full-screen twin of SendWeiboViewController: the same status post with its text limit,
// picture, location row and re-send guard, laid out as a whole portrait screen with its own top
// bar. The status is the editor's text alone (an empty editor posts the attribution sentence);
// "QQ空间" posts the QZone share of the compact sheet. Every reply leaves the screen a second
// after its notice.
class SendFullScreenWeiboViewController : public ui::ViewController,
                                          public WeiboComposeSheet {
    Q_OBJECT
public:
    // The attribution an empty editor posts: "分享自 @", the client's name, " 客户端", its address.
    static QString attribution();

    SendFullScreenWeiboViewController();
    ~SendFullScreenWeiboViewController() override;

    ui::NavigationController *controller() const { return m_controller; }
    void setController(ui::NavigationController *controller) { m_controller = controller; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientations supportedInterfaceOrientations() const override { return ui::InterfaceOrientationPortrait; }

    void didTopLeftButtonTouched();
    void didTopRightButtonTouched();
    void back();
    void sendShareRequest();
    void hideviewNoticeHUD();
    void refreshLocationComponent();

    ui::View *shareBgView() const { return m_shareBgView; }
    ui::Label *shareLabel() const { return m_counterLabel; }
    ui::Button *leftButton() const { return m_leftButton; }
    ui::Button *rightButton() const { return m_rightButton; }
    ui::HUD *shareViewNoticeHUD() const { return m_shareViewNoticeHUD; }

protected:
    ui::View *noticeHost() override { return view(); }
    void didRemoveImage() override { refreshCounter(); }
    void keepEditing() override;

private:
    // The top bar: the title, cancel and send, and its bottom line.
    void buildBar(ui::View &root);
    void layoutForKeyboard(double keyboardHeight);
    // A failed fix hides the location row before the row is redrawn.
    void didLocateFailed();

    QPointer<ui::NavigationController> m_controller;

    double m_headerViewHeight { 44 };
    double m_headerContentsHeight { 44 };

    QPointer<ui::View> m_shareBgView;
    QPointer<ui::Button> m_leftButton;
    QPointer<ui::Button> m_rightButton;
    QPointer<ui::HUD> m_shareViewNoticeHUD;
    std::vector<platform::ObserverToken> m_observers;
};
