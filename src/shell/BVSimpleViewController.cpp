/*
 * Gives a simple screen a back menu and the configured theme colour, and pops the screen when that
 * menu is tapped.
 */
#include "shell/BVSimpleViewController.h"

#include "shell/Navigator.h"

#include "core/config/BVColor.h"
#include "core/config/BVConfig.h"
#include "core/config/UIImageExtend.h"

#include "platform/navigation/NavigationController.h"
#include "platform/views/View.h"

namespace {

ui::Image packaged(const QString &name)
{
    const QImage image = UIImageExtend::imageFromContentWithFileName(name);
    // A file that fails to load yields an empty image. For the pressed image, imageMenu then falls
    // back to the normal one.
    return image.isNull() ? ui::Image() : ui::Image(image, image.devicePixelRatio());
}

} // namespace

void BVSimpleViewController::initNavigationBar()
{
    BVBaseViewController::initNavigationBar();
    navigationBar()->addLeftMenu(packaged(QStringLiteral("bv_nav_back_nor")), packaged(QStringLiteral("bv_nav_back_pre")),
                                 kBackMenuTag);
    // With no theme colour configured, the background set by the base bar is kept.
    if (const std::shared_ptr<BVColor> theme = BVConfig::shareInstance().getThemeColor())
        navigationBar()->setBackground(*theme);
}

void BVSimpleViewController::didNavbarMenuClick(ui::View *menu)
{
    if (!menu || menu->tag() != kBackMenuTag)
        return;
    if (Navigator::isOnStack(this))
        Navigator::pop(this);
}
