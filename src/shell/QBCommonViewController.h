#pragma once

#include "shell/CommentEntry.h"
#include "shell/KWCommentOnViewDelegate.h"
#include "shell/LoadState.h"
#include "shell/LoadingHUD.h"
#include "shell/ModuleChrome.h"
#include "shell/NoticeHUD.h"
#include "shell/ShareEntry.h"
#include "shell/TopBar.h"

#include "platform/navigation/ViewController.h"
#include "platform/runtime/NotificationCenter.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace ui {
class Button;
} // namespace ui

// The base of every screen. The screen holds its parts, and its subclasses and callers use them:
// its own top bar (topBar(); the root navigation controller's bar is hidden) configured from the
// module of idString(), the load state (the loading logo and the tips), the two HUDs (notice(),
// loading()) and the share and comment entry points (sharing(), commenting()). The
// screen itself keeps what ties the parts to it: the bar's configuration and taps, the reload
// the tips ask for, and the comment sheet's delegate.
//
// Module ids: a null QString means "no id" (nil); any other text, the empty one included, is
// looked up and may name no module.
class QBCommonViewController : public ui::ViewController, public KWCommentOnViewDelegate {
    Q_OBJECT
public:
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

    // The top bar's parts, typed: a screen reaches its bar, title and buttons here, never by
    // searching for their tags.
    TopBar &topBar() { return m_topBar; }
    const TopBar &topBar() const { return m_topBar; }
    // Builds the top bar of `kind` with its buttons at `place` (tapping them calls the two
    // didTop...ButtonTouched), below the notice. The standard bar (a navigation bar with its
    // buttons in it) also hides the root navigation controller's bar; the buttons of a
    // navigation bar show by the screen's depth.
    void configureTopBar(TopBar::Kind kind = TopBar::Kind::NavigationBar,
                         TopBar::ButtonPlace place = TopBar::ButtonPlace::InBar);
    // Builds the standard top bar and applies a module's chrome in one call: title, buttons, bar
    // colours and the screen's background.
    void applyChrome(const ModuleChrome &chrome);
    // The buttons of the module's configured kinds, by the screen's depth; nothing without a
    // module id.
    void applyChromeButtons(const ModuleChrome &chrome);
    virtual void didTopLeftButtonTouched(ui::Button *sender);
    virtual void didTopRightButtonTouched(ui::Button *sender);
    // Refreshes the root screen's avatar and new-message dot ("qb_hasLogin").
    virtual void userDidLogin();

    NoticeHUD &notice() { return m_notice; }
    // The loading HUD (a screen may have a loadingHUD() of its own).
    LoadingHUD &loading() { return m_loading; }
    LoadState &loadState() { return m_loadState; }
    const LoadState &loadState() const { return m_loadState; }
    // The tip buttons' action; list and detail screens reload their content here.
    virtual void reloadLocalViewData() {}

    ShareEntry &sharing() { return m_share; }
    CommentEntry &commenting() { return m_comments; }
    // A title that is not text is shown as its text form.
    void commentOnViewShowMessage(const QVariant &title, const QString &message) override;
    void commentOnViewInitData() override;
    void commentOnViewpushViewController(ui::ViewController *controller) override { Q_UNUSED(controller); }
    virtual void commentSuccessFounction() {}

private:
    TopBar m_topBar;
    QString m_idString;
    NoticeHUD m_notice { this };
    LoadingHUD m_loading;
    LoadState m_loadState { this, m_topBar, [this] { reloadLocalViewData(); } };
    ShareEntry m_share { this };
    CommentEntry m_comments { this, this };
    platform::ObserverToken m_loginObserver;
};
