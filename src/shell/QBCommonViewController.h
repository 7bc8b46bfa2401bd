#pragma once

#include "shell/CommentEntry.h"
#include "shell/KWCommentOnViewDelegate.h"
#include "shell/LoadStateView.h"
#include "shell/LoadingHUD.h"
#include "shell/ModuleChrome.h"
#include "shell/NoticeHUD.h"
#include "shell/ShareEntry.h"
#include "shell/TopBar.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/views/Geometry.h"
#include "platform/overlays/HUD.h"
#include "platform/images/Image.h"
#include "platform/controls/ImageView.h"
#include "shell/CommentSheet.h"
#include "shell/SharePanel.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/navigation/ViewController.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <functional>
#include <variant>

namespace ui {
class Button;
class Label;
} // namespace ui

// The base of almost every screen: its own top bar (the root navigation controller's bar is
// hidden; the parts are a TopBar) configured from the module of idString(), the loading logo and
// the tips (LoadStateView cards). The two HUDs (NoticeHUD, LoadingHUD) and the share and comment
// entry points (ShareEntry, CommentEntry) are components the screen holds; the operations named
// for the base screen are entries onto them.
//
// Module ids: a null QString means "no id" (nil); any other text, the empty one included, is
// looked up and may name no module.
class QBCommonViewController : public ui::ViewController, public KWCommentOnViewDelegate {
    Q_OBJECT
public:
    static constexpr int kTopViewTag = TopBar::kBarTag;
    static constexpr int kTitleTag = TopBar::kTitleTag;
    static constexpr int kSubtitleTag = TopBar::kSubtitleTag;
    static constexpr int kLeftButtonTag = TopBar::kLeftButtonTag;
    static constexpr int kRightButtonTag = TopBar::kRightButtonTag;
    static constexpr int kTitleAnchorTag = TopBar::kTitleAnchorTag;
    static constexpr double kNoticeSeconds = NoticeHUD::kSeconds;

    // A configured title: nothing, a text or a packaged image.
    using NavBarTitle = std::variant<std::monostate, QString, ui::Image>;

    QBCommonViewController();
    ~QBCommonViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    ui::InterfaceOrientations supportedInterfaceOrientations() const override
    {
        return ui::InterfaceOrientationPortrait;
    }

    QString idString() const { return m_idString; }
    void setIdString(const QString &idString) { m_idString = idString; }
    // The root navigation controller holds exactly one screen.
    bool isRootScreen() const;
    // True for the weather screen, which never carries the weather widget or the avatar.
    virtual bool isWeatherListScreen() const { return false; }

    // Top bar. applyChrome builds the top bar and applies a module's chrome to it in one call:
    // title, buttons, bar colours and the screen's background.
    void applyChrome(const ModuleChrome &chrome);
    void configureTopView();
    void configureTopNavView();
    void configureTopViewWithOutNavContents();
    void configureTopViewWithDefaultView();
    void configureTopContents();
    void configureTopContentsInView();
    ui::Label *configureTitleLabel();
    ui::Label *configureTitleLabelInView();
    ui::View *topView() const;
    // The top bar's parts, typed: a screen reaches its bar, title and buttons here (or through
    // topView(), leftButton(), rightButton()), never by searching for their tags.
    const TopBar &topBar() const { return m_topBar; }
    TopBar &topBar() { return m_topBar; }
    // The top bar's buttons while they are in the screen's view.
    ui::Button *leftButton() const;
    ui::Button *rightButton() const;
    double headerViewHeight() const { return m_topBar.height(); }
    double headerContentsHeight() const { return m_topBar.contentsHeight(); }

    void setHeaderTitle(const QString &title);
    void setHeaderTitle(const ui::Image &image);
    void setHeaderTitle(ui::Button *button);
    void setHeaderTitle(ui::View *view);
    void setHeaderTitle(const NavBarTitle &title);
    QString headerSubtitle() const { return m_headerSubtitle; }
    void setHeaderSubtitle(const QString &subtitle);
    double headerTitleMaxWidth() const { return m_topBar.titleMaxWidth(); }
    void setHeaderTitleMaxWidth(double width) { m_topBar.setTitleMaxWidth(width); }
    NavBarTitle getNavBarTitle(const QString &moduleId) const;
    static NavBarTitle titleOf(const ModuleChrome::Title &title);

    void setHeaderViewBgColor(const QJsonObject &colorDic, bool isBlur);
    void setHeaderViewBgColor(const QColor &colour, bool isBlur);
    void setNavBarBackgroundColorWithId(const QString &moduleId);
    void setDefaultNavColorAndString();
    void setDefaultNavColorAndStringNotSetNavColor();
    void setViewBackgroundColorWithId(const QString &moduleId);
    QColor navColor() const { return m_navColor; }
    void setNavColor(const QColor &color) { m_navColor = color; }
    QString navColorString() const { return m_navColorString; }

    void setNavButtonComponentWithId(const QString &moduleId);
    void applyChromeButtons(const ModuleChrome &chrome);
    void applyChromeColours(const ModuleChrome &chrome);
    void resetTopLeftButton(const ui::Image &normal, const ui::Image &highlighted);
    void resetTopRightButton(const ui::Image &normal, const ui::Image &highlighted);
    void resetTopLeftButtonWithOutEdge(const ui::Image &normal, const ui::Image &highlighted);
    void resetTopRightButtonWithOutEdge(const ui::Image &normal, const ui::Image &highlighted);
    virtual void didTopLeftButtonTouched(ui::Button *sender);
    virtual void didTopRightButtonTouched(ui::Button *sender);
    // Refreshes the root screen's avatar and new-message dot ("qb_hasLogin").
    virtual void userDidLogin();
    // The new-message dot of the right button (one per screen), or nullptr.
    ui::View *newMessageDot() const { return m_newMessageDot.data(); }

    // Notices and tips.
    void addNoticeHUD();
    ui::HUD *viewNoticeHUD() const { return m_notice.hud(); }
    void showNoticeWithTitle(const QString &title, const QString &subTitle);
    // A title that is not text is shown as its text form.
    void showAlert(const QVariant &title, const QString &message);
    void showNetworkErrorAlert();
    void addLoadingLogo_OnView(ui::View *host);
    void addLoadingLogoOnBelowerView(ui::View *sibling);
    void removeLoadingLogoView();
    void stopActivityAnimating();
    void addNoDataOnView(ui::View *host);
    void addFailLogoOnView(ui::View *host);
    void addNoNetOnView(ui::View *host);
    void removeNoDataLogoView();
    void removeFailLogoView();
    void removeAllTipView();
    // The tip buttons' action; list and detail screens reload their content here.
    virtual void reloadLocalViewData() {}
    void addHUDViewWithView(ui::View *host);
    void showLoadingHUD();
    void hideLoadingHUD();
    ui::HUD *viewLoadingHUD() const { return m_loading.hud(); }
    ui::ImageView *imgvLogo() const { return m_imgvLogo.data(); }
    ui::ActivityIndicator *activity() const { return m_activity.data(); }
    ui::View *nodataView() const { return m_nodataView.data(); }
    ui::View *failLoadDataView() const { return m_failLoadDataView.data(); }
    ui::View *noNetView() const { return m_noNetView.data(); }

    // Share and comment entry points. The image is a picture, the text of a picture URL, or
    // nothing.
    void showShareViewWithShareInfo(const QString &title, const QString &brief, const QString &url,
                                    const QVariant &image);
    SharePanel *shareView() const { return m_share.panel(); }
    // Deletes the screen's share panel (its observers and road callbacks end with it).
    void releaseShareView();
    void pushCommentViewControllerWithId(const QString &contentId, const QString &idString);
    void pushCommentViewControllerWithId(const QString &contentId);
    void showCommentViewWithId(const QString &contentId, const QString &commentHostUrl,
                               const QString &commentTitle);
    void showCommentViewWithId(const QString &contentId, const QString &commentHostUrl,
                               const QString &commentTitle, const QString &type);
    void showCommentViewWithId(const QString &contentId, const QString &replyCommentId,
                               const QString &commentHostUrl, const QString &commentTitle,
                               const QString &type, const QString &commentType);
    CommentSheet *kwCommentOnView() const { return m_comments.sheet(); }
    void commentOnViewShowMessage(const QVariant &title, const QString &message) override;
    void commentOnViewInitData() override;
    void commentOnViewpushViewController(ui::ViewController *controller) override { Q_UNUSED(controller); }
    virtual void commentSuccessFounction() {}
    void keyboardWillShow(const platform::Notification &notification);
    void keyboardWillHide(const platform::Notification &notification);

    // The packaged image of that name at its point size (null when missing).
    static ui::Image packagedImage(const QString &name);

protected:
    // The button kinds of the module of idString() (None when there is no module).
    RightButtonKind rightKind() const;
    LeftButtonKind leftKind() const;

private:
    TopBar::Taps topBarTaps();
    ui::View *noticeBelowBar();
    void takeNavColour(const ModuleChrome &chrome);
    void refreshAvatar();
    // Makes the loading logo unless the screen has one; true when it made it.
    bool makeLoadingLogo();
    // Clears the tips and shows the look's tip (made on first use) on `host`.
    void showTip(QPointer<LoadStateView> &tip, LoadStateView::Look look, ui::View *host);

    TopBar m_topBar;
    QString m_idString;
    QString m_headerSubtitle;
    QColor m_navColor;
    QString m_navColorString;
    NoticeHUD m_notice;
    LoadingHUD m_loading;
    QPointer<ui::ImageView> m_imgvLogo;
    QPointer<ui::ActivityIndicator> m_activity;
    QPointer<LoadStateView> m_nodataView;
    QPointer<LoadStateView> m_failLoadDataView;
    QPointer<LoadStateView> m_noNetView;
    QPointer<ui::View> m_newMessageDot;
    ShareEntry m_share { this };
    CommentEntry m_comments { this };
    platform::ObserverToken m_loginObserver;
};
