#pragma once

#include "share/WeiboComposeSend.h"

#include "share/ShareLocationView.h"

#include "platform/Button.h"
#include "platform/HUD.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/TextView.h"
#include "platform/ViewController.h"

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
                                          public ui::TextViewDelegate {
    Q_OBJECT
public:
    // The attribution an empty editor posts: "分享自 @", the client's name, " 客户端", its address.
    static QString attribution();

    SendFullScreenWeiboViewController();
    ~SendFullScreenWeiboViewController() override;

    QString platInfo() const { return m_platInfo; }
    void setPlatInfo(const QString &platInfo) { m_platInfo = platInfo; }
    QString sharbrief() const { return m_sharbrief; }
    void setSharbrief(const QString &brief) { m_sharbrief = brief; }
    QString shareUrl() const { return m_shareUrl; }
    void setShareUrl(const QString &url) { m_shareUrl = url; }
    QImage ImageShare() const { return m_imageShare; }
    void setImageShare(const QImage &image) { m_imageShare = image; }
    bool isFullScreen() const { return m_isFullScreen; }
    void setIsFullScreen(bool on) { m_isFullScreen = on; }
    ui::NavigationController *controller() const { return m_controller; }
    void setController(ui::NavigationController *controller) { m_controller = controller; }

    bool isRemoveImage() const { return m_isRemoveImage; }
    // The post, its guard, its answers and the location switch.
    WeiboComposeSend &composeSend() { return m_send; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientations supportedInterfaceOrientations() const override { return ui::InterfaceOrientationPortrait; }

    void didTopLeftButtonTouched();
    void didTopRightButtonTouched();
    void back();
    void sendShareRequest();
    void showNoticeWithTitle(const QString &title, const QString &subTitle);
    void addNoticeHUD();
    void hideviewNoticeHUD();
    void refreshLocationComponent();
    void locationBtnClick();
    void didAttachImageTapped();

    ui::View *shareBgView() const { return m_shareBgView; }
    ui::TextView *shareTextView() const { return m_shareTextView; }
    ui::ImageView *shareImage() const { return m_shareImage; }
    ShareLocationView *shareLocationView() const { return m_shareLocationView; }
    ui::Label *shareLabel() const { return m_shareLabel; }
    ui::Button *leftButton() const { return m_leftButton; }
    ui::Button *rightButton() const { return m_rightButton; }
    ui::HUD *shareProgress() const { return m_shareProgress; }
    ui::HUD *shareViewNoticeHUD() const { return m_shareViewNoticeHUD; }

    bool textViewShouldChange(ui::TextView &textView, ui::TextRange range, const QString &replacement) override;
    void textViewDidChange(ui::TextView &textView) override;

private:
    void layoutForKeyboard(double keyboardHeight);
    void refreshCounter();
    // A failed fix hides the location row before the row is redrawn.
    void didLocateFailed();

    QString m_platInfo;
    QString m_sharbrief;
    QString m_shareUrl;
    QImage m_imageShare;
    bool m_isFullScreen { false };
    QPointer<ui::NavigationController> m_controller;

    double m_headerViewHeight { 44 };
    double m_headerContentsHeight { 44 };
    bool m_isRemoveImage { false };
    WeiboComposeSend m_send;

    QPointer<ui::View> m_shareBgView;
    QPointer<ui::View> m_textImg;
    QPointer<ui::TextView> m_shareTextView;
    QPointer<ui::ImageView> m_shareImage;
    QPointer<ShareLocationView> m_shareLocationView;
    QPointer<ui::Label> m_shareLabel;
    QPointer<ui::Button> m_leftButton;
    QPointer<ui::Button> m_rightButton;
    QPointer<ui::HUD> m_shareViewNoticeHUD;
    QPointer<ui::HUD> m_shareProgress;
    std::vector<platform::ObserverToken> m_observers;
};
