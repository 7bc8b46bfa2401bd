#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <functional>
#include <memory>

class QObject;
class QUrl;

class AppDelegate;
class CommentSheet;
class HomeWeatherService;
class SharePanel;
class SinaWeiboClient;

namespace ui {
class NavigationController;
class View;
} // namespace ui

// Operations of later subsystems that the shell calls. Each library installs its own from its
// registration function; an operation nobody installed is skipped (the shell says so where it
// matters).
class ShellServices {
public:
    static ShellServices &shared();

    // Device registration and launch statistics; the version check; the phone-registration
    // switch; the Sina Weibo client; WeChat registration; remote notifications and the push
    // service.
    std::function<void()> sendDeviceInfoToServer;
    std::function<void()> checkVersion;
    std::function<void()> initAppParams;
    std::function<void()> initSinaWeibo;
    std::function<void()> initWeixin;
    std::function<void()> initNotification;
    // Sets the push service's installation badge to 0 and saves it when possible.
    std::function<void()> resetPushBadge;

    // The process's Sina Weibo client (key, secret, redirect address); without a factory the
    // shell makes its own single sign-on client.
    std::function<std::unique_ptr<SinaWeiboClient>(const QString &appKey, const QString &appSecret,
                                                    const QString &redirectURI)> makeSinaWeibo;

    // Weather: the location and home-city weather service of the application delegate.
    std::function<std::unique_ptr<HomeWeatherService>(AppDelegate &app)> makeWeatherService;

    // Sharing: a new share panel for the screen (its share delegate, held weakly) presenting on
    // the controller. The screen owns the panel.
    std::function<SharePanel *(QObject *shareDelegate, ui::NavigationController *controller)> makeSharePanel;
    // Whether the WeChat and QQ apps can take a share.
    std::function<bool()> isWXAppInstalled;
    std::function<bool()> isQQInstalled;

    // Content: a new comment input sheet covering the screen, not yet in a view.
    std::function<CommentSheet *()> makeCommentSheet;

    // Media: presents the full-screen movie player over the root navigation controller, playing
    // the address with the title in its top bar.
    std::function<void(const QUrl &url, const QString &title)> presentMoviePlayer;
    // Shows the full-screen picture viewer over `view` (fading in): the pictures' addresses, the
    // one shown first and the colour of the page marker (invalid: red). Answers the viewer.
    std::function<ui::View *(ui::View *view, const QStringList &urls, int index, const QColor &marker)>
        showFullImage;

    void resetForTesting() { *this = ShellServices(); }

private:
    ShellServices() = default;
    ShellServices &operator=(const ShellServices &) = default;
};
