#pragma once

#include "share/SendWeiboViewController.h"
#include "share/SinaWeibo.h"
#include "share/TencentZoneOAuth.h"

#include "shell/SharePanel.h"

#include "platform/controls/Button.h"
#include "platform/navigation/NavigationController.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/WeakSlot.h"
#include "platform/vendor/MailComposeViewController.h"
#include "platform/vendor/MessageComposeViewController.h"
#include "platform/vendor/WeChatApi.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <memory>
#include <vector>


// The application's share panel: a dimmed backdrop over the window and a light-grey sub-panel
// rising from the bottom edge with one rounded button per platform (four to a row) and a cancel
// bar. A platform button hides the panel and starts that platform's road: Sina Weibo (sign-in,
// then the compose sheet), WeChat, QQ, mail and SMS. The screen that opened the panel owns it;
// a hidden panel keeps observing the share results and its roads' callbacks until then. The
// panel also holds a QZone web client whose road (sign-in on the QZone page, then the compose
// sheet) no button starts.
class ShareView : public SharePanel,
                  public SinaWeiboDelegate,
                  public SinaWeiboAuthorizeViewNavDelegate,
                  public TencentZoneSessionDelegate,
                  public tencentLoginZoneViewControllerDelegate,
                  public platform::vendor::MailComposeViewControllerDelegate,
                  public platform::vendor::MessageComposeViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr double kAnimationSeconds = 0.35;
    static constexpr double kNoticeSeconds = 2.0;

    // The delegate is the calling screen (held weakly; see didShareTouchedDelegate); the
    // controller pushes and presents the pages and composers of the roads.
    ShareView(QObject *shareDelegate, ui::NavigationController *controller);
    ~ShareView() override;

    QString className() const override { return QStringLiteral("ShareView"); }

    // Layout mode: 0 normal (the sub-panel at the bottom of the portrait screen), 1 full screen.
    void setShareStatus(int status) override;
    int shareStatus() const { return m_shareStatus; }
    void setShareModel(quint8 mask) override { m_shareModel = mask; }
    quint8 shareModel() const { return m_shareModel; }
    // Buttons per row; fewer than 2 counts as 4 (the gaps divide by the row length less one).
    void setShareRow(int perRow) override { m_shareRow = perRow; }
    int shareRow() const { return m_shareRow < 2 ? 4 : m_shareRow; }
    int cancalButtonStatus() const { return m_cancalButtonStatus; }
    void setCancalButtonStatus(int status) { m_cancalButtonStatus = status; }
    double cancelBtnScale() const { return m_cancelBtnScale; }

    void setShareTitle(const QString &title) override { m_shareTitle = title; }
    void setShareBrief(const QString &brief) override { m_shareBrief = brief; }
    void setShareUrl(const QString &url) override { m_shareUrl = url; }
    void setShareImage(const QImage &image) override { m_shareImage = image; }
    QString shareTitle() const { return m_shareTitle; }
    QString shareBrief() const { return m_shareBrief; }
    QString shareUrl() const { return m_shareUrl; }
    QImage shareImage() const { return m_shareImage; }

    void configureUI() override;
    bool isShow() const override { return m_isShow; }
    void showView() override;
    void hideView() override;

    // The sub-panel's height for the current buttons and cancel style.
    float calculateHeightSize() const;
    // The titles of the set bits 0 to 7, lowest first, into shareArray().
    void methods(quint32 mask);
    QStringList shareArray() const { return m_shareArray; }
    // The titles of the platform bits, lowest bit first.
    static QStringList platformTitles();

    ui::View *shareBgView() const { return m_shareBgView; }
    ui::View *shareSubBgView() const { return m_shareSubBgView; }
    ui::Button *cancelButton() const { return m_cancelButton; }
    ui::HUD *shareProgress() const { return m_shareProgress; }
    SendWeiboViewController *sendWeiboView() const { return m_sendWeiboView; }

    void cancelButtonClick();
    void didVodTouched();
    void addNoticeHUD();
    void showNoticeWithTitle(const QString &title, const QString &subTitle);
    // Shows a compose sheet over the window, or pushes (mode 0) or presents (mode 1) a page.
    void changeView(QObject *viewOrController);
    void shareViewShow(ui::ViewController *controller, int mode);

    // The road of a platform button (the index is not read).
    void didShareTouched(int index, const QString &title);
    int scene() const { return m_scene; }
    void changeScene(int scene) { m_scene = scene; }

    // Sina Weibo.
    ::SinaWeibo *sinaweibo();
    void storeAuthData();
    void removeAuthData();
    void goToShareView();
    // QZone's web road: with a live stored authorisation the compose sheet at once, otherwise
    // the QZone page first.
    TencentZoneOAuth *tencentOAuth() const { return m_tencentOAuth.get(); }
    QStringList permissions() const { return m_permissions; }
    bool isLogin() const;
    void onClickTencentOAuth();
    void gotoZoneShare();
    // WeChat.
    void sendWeixXinFriend();
    void sendWeixXinContent();
    // The request a WeChat share of this content makes for a scene (0 chat, 1 moments).
    static platform::vendor::WXRequest weChatRequest(const QString &title, const QString &brief, const QString &url,
                                                     const QImage &image, int scene);
    // QQ.
    void loginQQ();
    void sendQQMessage();
    void sendNewsMessageWithNetworkImage();
    void sendQQText();
    void handleSendResult(int code);
    bool isQQSharePending() const { return m_qqSharePending; }
    static QStringList qqPermissions();
    // Mail and SMS.
    void displayComposerSheet();
    void launchMailAppOnDevice();
    void displaySMSComposerSheet();

    // A square (or any) thumbnail: the picture scaled by the larger factor and centred, cropped
    // to the size. Null (after a console line) for a null picture.
    static QImage imageByScalingAndCroppingForSize(const QSizeF &size, const QImage &image);

    // The App Store page of WeChat.
    static QString weChatStoreAddress();

    void sinaweiboDidLogIn(::SinaWeibo &client) override;
    void sinaweiboDidLogOut(::SinaWeibo &client) override;
    void sinaweiboLogInDidCancel(::SinaWeibo &client) override;
    void sinaweiboLogInDidFailWithError(::SinaWeibo &client, const SinaWeiboError &error) override;
    void sinaweiboAccessTokenInvalidOrExpired(::SinaWeibo &client, const SinaWeiboError &error) override;
    void sinaWeiboAuthorizeViewNavWillAppear(SinaWeiboViewController *page) override;

    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;
    void tencentDidNotNetWork() override;
    void tencentLoginZoneViewWillAppear(TencentLoginZoneViewController *page) override;

    void mailComposeControllerDidFinish(platform::vendor::MailComposeViewController &controller,
                                        platform::vendor::MailComposeResult result, const QString &error) override;
    void messageComposeViewControllerDidFinish(platform::vendor::MessageComposeViewController &controller,
                                               platform::vendor::MessageComposeResult result) override;

    // The full-screen mode's turn towards a landscape orientation of the device.
    void deviceOrientationChanged();
    static double rotationAngle(int fromOrientation, int toOrientation);

private:
    void shareButtonClick(const QString &content);
    void reloadSelfVale(const platform::Notification &notification);
    void QQloginSuccessed();
    void awaitPlatformAnswer();
    // The compact sheet (mode 0) or the full-screen one (mode 1) for a platform.
    void openComposeSheet(const QString &platInfo);
    void showShareViewDelayed();
    bool isTallPhoneScreen() const;
    ui::View *window() const;

    QPointer<QObject> m_shareDelegate;
    QPointer<ui::NavigationController> m_controller;
    QPointer<ui::NavigationController> m_parent;
    int m_shareStatus { 0 };
    int m_cancalButtonStatus { 3 };
    quint8 m_shareModel { 255 };
    int m_shareRow { 4 };
    QString m_shareUrl;
    QImage m_shareImage;
    QString m_shareBrief;
    QString m_shareTitle;
    bool m_isShow { false };
    bool m_animation { false };
    double m_cancelBtnScale { 1 };
    QStringList m_shareArray;
    QPointer<SendWeiboViewController> m_sendWeiboView;
    QPointer<ui::View> m_shareSubBgView;
    QPointer<ui::View> m_shareBgView;
    QPointer<ui::Button> m_cancelButton;
    QPointer<ui::HUD> m_shareProgress;
    int m_scene { 0 };
    int m_lastStatusBarOrientation { 1 };
    bool m_qqSharePending { false };
    QStringList m_permissions;
    std::unique_ptr<TencentZoneOAuth> m_tencentOAuth;
    std::vector<platform::ObserverToken> m_observers;
};
