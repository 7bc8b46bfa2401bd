#include "shell/NoConnectModuleViewController.h"


#include "core/Theme.h"
#include "platform/controls/Label.h"
#include "platform/text/Font.h"
#include "platform/views/View.h"

// Lays out the placeholder page as a centred gray notice on the page background, then applies the
// module's chrome and tab icons, both keyed by the id string set before the view loads.
void NoConnectModuleViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    ui::View *root = view();
    root->setBackgroundColor(theme::pageBackground());

    // The 200×20 label is centred: a 320-wide view puts it at x = 60, and y = height / 2 − 10.
    auto *label = new ui::Label(QRectF((root->width() - 200) / 2, root->height() / 2 - 10, 200, 20));
    label->setTag(kNoticeLabelTag);
    label->setBackgroundColor(Qt::transparent);
    label->setText(QStringLiteral("该模块暂未绑定栏目"));
    label->setTextColor(Qt::gray);
    label->setFont(ui::Font::systemFont(16));
    label->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(label);

    applyChrome(ModuleChrome::forModule(idString()));

    setTabBarItemImageWithId(idString(), *this);
}

void NoConnectModuleViewController::setTabBarItemImageWithId(const QString &moduleId, ui::ViewController &screen)
{
    ui::Image normal = TopBar::packagedImage(QStringLiteral("module_%1.png").arg(moduleId));
    // A module without its own icon takes the default one.
    if (normal.isNull())
        normal = TopBar::packagedImage(QStringLiteral("model_default.png"));
    ui::Image selected = TopBar::packagedImage(QStringLiteral("module_%1_press.png").arg(moduleId));
    // With no "_press" image, the selected state reuses the normal icon.
    if (selected.isNull())
        selected = normal;
    ui::TabBarItem &item = screen.tabBarItem();
    item.image = normal;
    item.selectedImage = selected;
    // A non-numeric id gives the tag 0.
    item.tag = moduleId.toInt();
}
