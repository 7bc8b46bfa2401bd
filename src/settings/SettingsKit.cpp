#include "settings/SettingsKit.h"

#include "shell/AppDelegate.h"

#include "core/image/KWImageDownloader.h"

#include "platform/Device.h"
#include "platform/HUD.h"
#include "platform/NavigationController.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QtCore/QHash>

namespace settingskit {

QString genericModel()
{
    return QStringLiteral("iPhone");
}

ui::HUD *makeWindowHUD(ui::View *screenView)
{
    AppDelegate *app = AppDelegate::shared();
    ui::Window *window = app && app->window() ? app->window() : ui::Window::keyWindow();
    ui::View *host = window ? window->overlay(QStringLiteral("hud")) : screenView;
    if (!host)
        return nullptr;
    auto *hud = new ui::HUD(host);
    hud->setMargin(30);
    hud->setRemoveFromSuperViewOnHide(true);
    host->addSubview(hud);
    return hud;
}

void showText(ui::HUD *hud, const QString &text, double seconds, const QString &details)
{
    if (!hud)
        return;
    hud->setMode(ui::HUD::Mode::Text);
    hud->setLabelText(text);
    hud->setDetailsLabelText(details);
    hud->show(true);
    hud->hide(true, seconds);
}

KWImageDownloader &imageDownloader()
{
    AppDelegate *app = AppDelegate::shared();
    if (app && app->imageDownloader())
        return *app->imageDownloader();
    static std::unique_ptr<KWImageDownloader> own = KWImageDownloader::initDownloader();
    return *own;
}

ui::NavigationController *rootNavigation(const ui::ViewController *screen)
{
    AppDelegate *app = AppDelegate::shared();
    if (app && app->bvAppNavigation())
        return app->bvAppNavigation();
    return screen ? screen->navigationController() : nullptr;
}

QString deviceModelName(const QString &identifier)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("i386"), QStringLiteral("iPhone Simulator") },
        { QStringLiteral("x86_64"), QStringLiteral("iPhone Simulator") },
        { QStringLiteral("iPhone3,1"), QStringLiteral("iPhone 4") },
        { QStringLiteral("iPhone3,2"), QStringLiteral("iPhone 4") },
        { QStringLiteral("iPhone3,3"), QStringLiteral("iPhone 4") },
        { QStringLiteral("iPhone4,1"), QStringLiteral("iPhone 4s") },
        { QStringLiteral("iPhone5,1"), QStringLiteral("iPhone 5") },
        { QStringLiteral("iPhone5,2"), QStringLiteral("iPhone 5") },
        { QStringLiteral("iPhone5,3"), QStringLiteral("iPhone 5c") },
        { QStringLiteral("iPhone5,4"), QStringLiteral("iPhone 5c") },
        { QStringLiteral("iPhone6,1"), QStringLiteral("iPhone 5s") },
        { QStringLiteral("iPhone6,2"), QStringLiteral("iPhone 5s") },
        { QStringLiteral("iPhone7,1"), QStringLiteral("iPhone 6 Plus") },
        { QStringLiteral("iPhone7,2"), QStringLiteral("iPhone 6") },
        { QStringLiteral("iPad2,5"), QStringLiteral("iPad mini") },
        { QStringLiteral("iPad2,6"), QStringLiteral("iPad mini") },
        { QStringLiteral("iPad2,7"), QStringLiteral("iPad mini") },
        { QStringLiteral("iPad1,1"), QStringLiteral("iPad") },
        { QStringLiteral("iPad2,1"), QStringLiteral("iPad 2") },
        { QStringLiteral("iPad2,2"), QStringLiteral("iPad 2") },
        { QStringLiteral("iPad2,3"), QStringLiteral("iPad 2") },
        { QStringLiteral("iPad2,4"), QStringLiteral("iPad 2") },
        { QStringLiteral("iPad3,1"), QStringLiteral("iPad 3") },
        { QStringLiteral("iPad3,2"), QStringLiteral("iPad 3") },
        { QStringLiteral("iPad3,3"), QStringLiteral("iPad 3") },
        { QStringLiteral("iPad3,4"), QStringLiteral("iPad 4") },
        { QStringLiteral("iPad3,5"), QStringLiteral("iPad 4") },
        { QStringLiteral("iPad3,6"), QStringLiteral("iPad 4") },
        { QStringLiteral("iPad4,1"), QStringLiteral("iPad air") },
        { QStringLiteral("iPad4,2"), QStringLiteral("iPad air") },
        { QStringLiteral("iPod1,1"), QStringLiteral("iPod Touch 1G") },
        { QStringLiteral("iPod2,1"), QStringLiteral("iPod Touch 2G") },
        { QStringLiteral("iPod3,1"), QStringLiteral("iPod Touch 3G") },
        { QStringLiteral("iPod4,1"), QStringLiteral("iPod Touch 4G") },
        { QStringLiteral("iPod5,1"), QStringLiteral("iPod Touch 5G") },
    };
    return names.value(identifier, genericModel());
}

QString deviceModelName()
{
    return deviceModelName(platform::Device::current().modelIdentifier());
}

} // namespace settingskit
