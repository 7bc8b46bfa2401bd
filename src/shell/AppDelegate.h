#pragma once

#include "shell/KWNavigationController.h"
#include "shell/LoadStateView.h"

#include "platform/controls/ActivityIndicator.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressView.h"
#include "platform/device/Device.h"
#include "platform/runtime/Application.h"
#include "platform/views/View.h"

#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <memory>

class HomeWeatherService;
class KWImageDownloader;
class LaunchPrefetch;
class UploadHub;
class WXExplosiveModel;
struct QMetaObject;

namespace ui {
class Window;
} // namespace ui

// The application delegate: runs the launch sequence, owns the window and the root navigation
// controller, and is the hub other screens reach through AppDelegate::shared().
//
// Every launch step is recorded in launchLog() by its name, in the order it ran.
class AppDelegate : public QObject, public platform::ApplicationDelegate {
    Q_OBJECT
public:
    static constexpr double kGuideDelay = 0.05;
    static constexpr double kSplashSeconds = 1.2;
    static constexpr double kSplashFinishSeconds = 0.5;
    static constexpr double kNoticeSeconds = 2.0;

    enum class StatusBarStyle { Default, LightContent };

    AppDelegate();
    ~AppDelegate() override;

    // The application's delegate when it is an AppDelegate.
    static AppDelegate *shared();

    bool didFinishLaunching(const QVariantMap &options) override;
    void didBecomeActive() override;
    void willResignActive() override {}
    void willTerminate() override;
    bool openURL(const QUrl &url) override;

    void initParameters();
    void initRCIM() {}
    void initUpload();
    void initSqlitDataBase();
    void resetWebViewUserAgent();
    void initDefaultCity();
    void add_startImage();
    QString startImageName() const;
    static QString startImageName(const QSizeF &screen);
    // Starts the launch's LaunchPrefetch: the launch picture for a window of `screen` on a worker,
    // then the package images and cached pictures the last launch showed before its splash went
    // (listed in Library/Caches/LaunchList.txt, saved again when the splash goes). main() calls it
    // as soon as the home and the package are known; didFinishLaunching() does when nobody has.
    void prefetchLaunch(const QSizeF &screen);
    void startImage_end_callback();
    void addGuidanceView();

    // The background upload of community posts and its strip (UploadHub, AppDelegateUpload.cpp).
    void configureProgressView();
    void showProgressView();
    // Empty text: the overlay goes at once; other text is shown, and the overlay goes 2 s later.
    void hideProgressView(const QString &text);
    void letUploadViewInvisible(const QString &text);
    void addNewUploadObject(const WXExplosiveModel &form);
    void addUploadObject(const WXExplosiveModel &form);
    void uploadNewExplosive(const WXExplosiveModel &form);
    UploadHub &uploadHub();

    // Hub.
    ui::Window *window() const { return m_window.get(); }
    KWNavigationController *bvAppNavigation() const { return m_bvAppNavigation.data(); }
    bool hasLogined() const;
    void setHasLogined(bool hasLogined);
    KWImageDownloader *imageDownloader() const { return m_imageDownloader.get(); }

    // Location and home-city weather, carried out by the weather library's service (nothing
    // happens, and startLocating() answers false, when none is installed).
    bool startLocating();
    void ios8StartLocatingRequest();
    void stopLocating();
    void refreshWeatherView();
    void postCityForcastRequest(const QString &city);
    void pareseWeatherData(const QJsonValue &reply);
    void initWeatherView();
    // The installed service, made on first use; nullptr when none is installed.
    HomeWeatherService *weatherService();
    // The app-wide weather widget; nullptr before initWeatherView().
    ui::View *returnWeatherView() const { return m_weatherView.data(); }
    void setWeatherView(ui::View *view) { m_weatherView = view; }
    // The home city as stored: a null text when there is none.
    QString returnWeatherCityName() const { return m_appWeatherCity; }
    QString returnWeatherTemperature() const { return m_temp_weather; }
    ui::ImageView *startImage() const { return m_startImage.data(); }

    bool isWeatherDataOK() const { return m_isWeatherDataOK; }
    void setIsWeatherDataOK(bool ok) { m_isWeatherDataOK = ok; }
    QPointF locationCoordinate() const { return m_locationCoordinate; }
    void setLocationCoordinate(const QPointF &coordinate) { m_locationCoordinate = coordinate; }
    QString locationName() const { return m_locationName; }
    void setLocationName(const QString &name) { m_locationName = name; }
    QString locationCity() const { return m_locationCity; }
    void setLocationCity(const QString &city) { m_locationCity = city; }
    QString appWeatherCity() const { return m_appWeatherCity; }
    void setAppWeatherCity(const QString &city) { m_appWeatherCity = city; }
    QString temp_weather() const { return m_temp_weather; }
    void setTemp_weather(const QString &text) { m_temp_weather = text; }
    QString image_weather() const { return m_image_weather; }
    void setImage_weather(const QString &address) { m_image_weather = address; }
    QVariantList locationWeatherArray() const { return m_locationWeatherArray; }
    void setLocationWeatherArray(const QVariantList &list) { m_locationWeatherArray = list; }

    ui::View *viewUpload() const;
    ui::ActivityIndicator *actiUpload() const;
    ui::Label *lblUpload() const;
    ui::ProgressView *pgsUpload() const;

    // Pops the root stack to the lowest screen whose class is exactly one of `classes`.
    bool popToViewControllerIfContainss(const QList<const QMetaObject *> &classes, bool animated);
    // Pops to the lowest screen of that class or a subclass.
    bool popToViewControllerIfContains(const QMetaObject *screenClass, bool animated);
    bool containsViewController(const QMetaObject *screenClass) const;
    // A two-second text notice over the window.
    void showAlert(const QString &title, const QString &subtitle);

    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style) { m_statusBarStyle = style; }
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden) { m_statusBarHidden = hidden; }
    // Where the status bar is drawn: a screen that stays in portrait while turning its content
    // (the image-set detail) moves it to the turned edge.
    platform::Device::Orientation statusBarOrientation() const { return m_statusBarOrientation; }
    void setStatusBarOrientation(platform::Device::Orientation orientation) { m_statusBarOrientation = orientation; }

    QStringList launchLog() const { return m_launchLog; }

    // What keeps the package from being used (a configuration file missing or not valid JSON,
    // no module), one line per problem naming the file; "" when the package is sound.
    static QString packageProblem();
    // The heading over that problem: the package, not the network, is at fault.
    static QString packageProblemHeading() { return QStringLiteral("配置文件有误,无法启动!"); }
    // The failure look shown over the window when the package has a problem, else nullptr.
    LoadStateView *packageProblemView() const { return m_packageProblemView.data(); }

private:
    void showPackageProblem();
    void note(const QString &step) { m_launchLog << step; }
    void resetBadges();
    void runService(const QString &step, const std::function<void()> &service);

    std::unique_ptr<ui::Window> m_window;
    QPointer<KWNavigationController> m_bvAppNavigation;
    std::unique_ptr<KWImageDownloader> m_imageDownloader;
    std::unique_ptr<LaunchPrefetch> m_launchPrefetch;
    QPointer<ui::ImageView> m_startImage;
    QPointer<ui::View> m_weatherView;
    std::unique_ptr<UploadHub> m_uploadHub;
    bool m_isWeatherDataOK { false };
    QPointF m_locationCoordinate { -200, -200 };
    QString m_locationName;
    QString m_locationCity;
    QString m_appWeatherCity;
    QString m_temp_weather;
    QString m_image_weather;
    std::unique_ptr<HomeWeatherService> m_weatherService;
    QVariantList m_locationWeatherArray;
    StatusBarStyle m_statusBarStyle { StatusBarStyle::Default };
    bool m_statusBarHidden { true };
    platform::Device::Orientation m_statusBarOrientation { platform::Device::Orientation::Portrait };
    QStringList m_launchLog;
    QPointer<LoadStateView> m_packageProblemView;
};
