/*
 * Shared HUD helpers and a fallback image downloader. Window HUDs sit on the window's "hud"
 * overlay and, unless made for one message, are handed back through releaseWindowHUD. Toasts sit
 * on the given view.
 */
#include "shell/ScreenKit.h"

#include "shell/AppDelegate.h"

#include "core/image/KWImageDownloader.h"

#include "platform/navigation/Window.h"
#include "platform/overlays/HUD.h"

#include <memory>

namespace screenkit {

ui::HUD *makeWindowHUD(ui::View *screenView, HUDLife life)
{
    AppDelegate *app = AppDelegate::shared();
    // The app's window is preferred over the key window; the screen's view is used only when there
    // is no window.
    ui::Window *window = app && app->window() ? app->window() : ui::Window::keyWindow();
    ui::View *host = window ? window->overlay(QStringLiteral("hud")) : screenView;
    if (!host)
        return nullptr;
    auto *hud = new ui::HUD(host);
    hud->setMargin(30);
    hud->setRemoveFromSuperViewOnHide(life == HUDLife::UntilHidden);
    host->addSubview(hud);
    return hud;
}

void releaseWindowHUD(ui::HUD *hud)
{
    if (!hud)
        return;
    // A HUD not showing is deleted at once; a showing one is set to go from the window once
    // hidden.
    if (!hud->isShowing()) {
        delete hud;
        return;
    }
    // A message on its way out stays for its time; a spinner whose screen has gone hides now.
    hud->setRemoveFromSuperViewOnHide(true);
    // A hide already pending keeps its delay, so a timed message stays its full time.
    if (!hud->isHidePending())
        hud->hide(true);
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

ui::HUD *showToast(ui::View *view, const QString &text)
{
    if (!view)
        return nullptr;
    for (ui::View *child : view->subviews()) {
        if (auto *old = qobject_cast<ui::HUD *>(child); old && old->property("bvToast").toBool())
            old->hide(false);
    }
    ui::HUD *hud = ui::HUD::showHUDAddedTo(view, true);
    hud->setProperty("bvToast", true);
    hud->setMode(ui::HUD::Mode::Text);
    hud->setDetailsLabelText(text);
    // The offset is measured from the centre: a height of 568 puts the toast 204 below it.
    hud->setYOffset(view->bounds().height() / 2 - 80);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 2);
    return hud;
}

KWImageDownloader &imageDownloader()
{
    // The application's downloader is preferred on each call; the own one is made only when that
    // is missing.
    if (AppDelegate *app = AppDelegate::shared(); app && app->imageDownloader())
        return *app->imageDownloader();
    // Made on first use and never destroyed, as the process-wide services are; it owns no thread.
    static KWImageDownloader *s_own = new KWImageDownloader;
    return *s_own;
}

} // namespace screenkit
