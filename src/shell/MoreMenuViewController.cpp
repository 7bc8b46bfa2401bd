/*
 * Runs the More tab: a table of the modules that did not fit in the tab bar, where each row opens
 * its module's screen through Navigator. Its top bar comes from the "more" dictionary of the
 * main-UI configuration, read once in viewDidLoad into m_moreDic, which moreLeftKind and
 * moreRightKind read afterwards. configureTopViewSelf sets the button images, and each appearance
 * adds the weather widget and the member's avatar. The rows come from m_moreArray.
 */
#include "shell/MoreMenuViewController.h"

#include "platform/runtime/Guard.h"
#include "shell/AppDelegate.h"
#include "shell/CMTabBarController.h"
#include "shell/KWNavigationController.h"
#include "shell/Navigator.h"

#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/image/KWImageDownloader.h"
#include "core/session/MemberSession.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/tables/TableViewCell.h"
#include "platform/text/Font.h"

#include <QtCore/QPointer>

namespace {

const QColor kNameText { 0x00, 0x00, 0x00 };

const QString kCellIdentifier = QStringLiteral("CellForNewsxxx");

void setButtonImages(ui::Button *button, const QString &normal, const QString &highlighted)
{
    TopBar::setButtonImages(button, TopBar::buttonImage(normal), TopBar::buttonImage(highlighted));
}

} // namespace

MoreMenuViewController::~MoreMenuViewController() = default;

void MoreMenuViewController::setMoreTabBarItemImages(ui::ViewController &screen)
{
    // Falls back from the More tab's own icon to the default module icon, and from the selected
    // icon to the normal one when no pressed form is packaged.
    ui::Image normal = TopBar::packagedImage(QStringLiteral("module_0.png"));
    if (normal.isNull())
        normal = TopBar::packagedImage(QStringLiteral("model_default.png"));
    ui::Image selected = TopBar::packagedImage(QStringLiteral("module_0_press.png"));
    if (selected.isNull())
        selected = normal;
    screen.tabBarItem().image = normal;
    screen.tabBarItem().selectedImage = selected;
}

LeftButtonKind MoreMenuViewController::moreLeftKind() const
{
    return leftButtonKindOf(platform::json::valueForKeyPath(m_moreDic, QStringLiteral("navBar.navLeftComponent")));
}

RightButtonKind MoreMenuViewController::moreRightKind() const
{
    return rightButtonKindOf(platform::json::valueForKeyPath(m_moreDic, QStringLiteral("navBar.navRightComponent")));
}

void MoreMenuViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureTopBar();
    m_moreDic = Json_Decoder::get_mainuiConfigure().value(QLatin1String("more")).toObject();

    // The bar's background and blur and the screen's background come from the "more" dictionary,
    // not from any module's chrome.
    topBar().setBackground(ConfiguredBackground::fromDictionary(
                               platform::json::valueForKeyPath(m_moreDic, QStringLiteral("navBar.bg")).toObject()),
                           Json_Decoder::isSystemNavIsBlur());
    Json_Decoder::set_BgColorWithDic(m_moreDic.value(QLatin1String("uiBg")), *view());

    const QJsonValue drawable = platform::json::valueForKeyPath(m_moreDic, QStringLiteral("navBar.titleContent.drawable"));
    // A non-empty packaged image name wins over the text title.
    if (chromejson::presentNotEmpty(drawable))
        topBar().setTitle(TopBar::packagedImage(platform::json::textOrEmpty(drawable)));
    else
        topBar().setTitle(platform::json::textOrEmpty(
            platform::json::valueForKeyPath(m_moreDic, QStringLiteral("navBar.titleContent.text"))));

    setMoreTabBarItemImages(*this);

    ui::View *top = topBar().view();
    // The table fills the space between the top bar and the tab bar. Example: a 667-point view, a
    // bar ending at 64 and a 49-point tab bar give a 554-point table starting at y = 64.
    const double topBottom = top ? top->frame().bottom() : 0;
    m_moreTableView = new ui::TableView(
        QRectF(0, topBottom, view()->width(), view()->height() - topBottom - m_tabbarHeight));
    m_moreTableView->setDelegate(this);
    m_moreTableView->setDataSource(this);
    m_moreTableView->setBackgroundColor(Qt::transparent);
    m_moreTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    view()->addSubview(m_moreTableView);

    // Runs last, after m_moreDic has been read, because the button kinds come from it.
    configureTopViewSelf();
}

void MoreMenuViewController::configureTopViewSelf()
{
    ui::Button *left = topBar().leftButton();
    ui::Button *right = topBar().rightButton();
    // Both buttons are shown again first, so each call starts from a visible pair and only a None
    // kind hides one.
    if (left)
        left->setHidden(false);
    if (right)
        right->setHidden(false);
    const bool root = isRootScreen();
    switch (moreLeftKind()) {
    case LeftButtonKind::None:
        if (left)
            left->setHidden(true);
        break;
    case LeftButtonKind::Weather:
        // At the root, the weather button gets no images, so the weather widget added in
        // viewWillAppear is what shows; on a pushed screen, it gets the back images.
        if (root) {
            TopBar::setButtonImages(left, ui::Image(), ui::Image());
        } else {
            setButtonImages(left, QStringLiteral("bv_nav_back_nor.png"), QStringLiteral("bv_nav_back_pre.png"));
        }
        break;
    case LeftButtonKind::Menu:
        if (root)
            setButtonImages(left, QStringLiteral("bv_nav_menu_nor.png"), QStringLiteral("bv_nav_menu_pre.png"));
        else
            setButtonImages(left, QStringLiteral("bv_nav_back_nor.png"), QStringLiteral("bv_nav_back_pre.png"));
        break;
    case LeftButtonKind::Back:
        setButtonImages(left, QStringLiteral("bv_nav_back_nor.png"), QStringLiteral("bv_nav_back_pre.png"));
        break;
    // Other leaves the button as the top bar built it.
    case LeftButtonKind::Other:
        break;
    }
    switch (moreRightKind()) {
    case RightButtonKind::None:
        if (right)
            right->setHidden(true);
        break;
    case RightButtonKind::UserCenter:
        setButtonImages(right, QStringLiteral("bv_nav_user_nor.png"), QStringLiteral("bv_nav_user_pre.png"));
        break;
    case RightButtonKind::Settings:
        setButtonImages(right, QStringLiteral("bv_nav_setting_nor.png"), QStringLiteral("bv_nav_setting_pre.png"));
        break;
    case RightButtonKind::Other:
        break;
    }
}

void MoreMenuViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    AppDelegate *app = AppDelegate::shared();
    // The weather widget goes into the left button only for the Weather kind at the root, which
    // matches the images cleared in configureTopViewSelf.
    if (moreLeftKind() == LeftButtonKind::Weather && isRootScreen() && app && app->returnWeatherView() && topBar().leftButton())
        topBar().leftButton()->addSubview(app->returnWeatherView());
    if (moreRightKind() != RightButtonKind::UserCenter || !topBar().rightButton())
        return;
    // Without a login or a downloader, the plain user icon is shown. Otherwise the avatar stored
    // under header_url is fetched, and a null image leaves the current icon in place.
    if (!MemberSession::shared().hasLogined() || !app || !app->imageDownloader()) {
        setButtonImages(topBar().rightButton(), QStringLiteral("bv_nav_user_nor.png"), QStringLiteral("bv_nav_user_pre.png"));
        return;
    }
    const QString url = platform::UserDefaults::standard().stringForKey(QStringLiteral("header_url"));
    app->imageDownloader()->downloadImage(url, platform::guard(this, [this](const QImage &image, HttpError *, bool) {
        if (!image.isNull())
            TopBar::showAvatar(topBar().rightButton(), image);
    }));
}

void MoreMenuViewController::didTopLeftButtonTouched(ui::Button *sender)
{
    Q_UNUSED(sender);
    // Only the weather button at the root screen acts here; every other kind does nothing on touch
    // in this method.
    if (moreLeftKind() != LeftButtonKind::Weather || !isRootScreen())
        return;
    Navigator::show(Navigator::navigateToWeatherControlle(), this);
}

int MoreMenuViewController::numberOfRows(ui::TableView &tableView, int section)
{
    Q_UNUSED(tableView);
    Q_UNUSED(section);
    return int(m_moreArray.size());
}

double MoreMenuViewController::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    Q_UNUSED(tableView);
    Q_UNUSED(indexPath);
    return kRowHeight;
}

ui::TableViewCell *MoreMenuViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // A reused cell already holds the icon, name and separator, which the tags find again below,
    // so only new cells build them.
    ui::TableViewCell *cell = tableView.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        auto *icon = new ui::ImageView(QRectF(15, 22.5, 20, 20));
        icon->setTag(kIconTag);
        icon->setBackgroundColor(Qt::transparent);
        cell->contentView()->addSubview(icon);
        auto *name = new ui::Label(QRectF(45, 22.5, 200, 20));
        name->setTag(kNameTag);
        name->setTextColor(kNameText);
        name->setFont(ui::Font::systemFont(16));
        name->setBackgroundColor(Qt::transparent);
        cell->contentView()->addSubview(name);
        // The separator spans the screen's width as it is when the cell is made.
        auto *separator = new ui::View(QRectF(0, 64.5, view()->width(), 0.5));
        separator->setTag(kSeparatorTag);
        separator->setBackgroundColor(theme::rule());
        cell->contentView()->addSubview(separator);
    }
    const PlistModuleListModel &module = m_moreArray.at(indexPath.row);
    // Each row's icon is module_<id>.png, with the default module icon used when that file is
    // missing.
    ui::Image icon = TopBar::packagedImage(QStringLiteral("module_%1.png").arg(module.moduleIdStr()));
    if (icon.isNull())
        icon = TopBar::packagedImage(QStringLiteral("model_default.png"));
    if (auto *iconView = dynamic_cast<ui::ImageView *>(cell->contentView()->viewWithTag(kIconTag)))
        iconView->setImage(icon);
    if (auto *name = dynamic_cast<ui::Label *>(cell->contentView()->viewWithTag(kNameTag)))
        name->setText(module.nameStr());
    return cell;
}

void MoreMenuViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    // Rows outside the module list are ignored, after the deselection.
    if (indexPath.row < 0 || indexPath.row >= m_moreArray.size())
        return;
    Navigator::show(Navigator::viewControllerWithModuleId(m_moreArray.at(indexPath.row).moduleIdStr()), this);
}
