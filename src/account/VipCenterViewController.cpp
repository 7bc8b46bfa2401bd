/*
 * Shows the older member centre as a two-section table: section 0 holds the member card and the
 * "修改资料" row, section 1 a single red "退出登录" button. viewDidLoad copies the stored account name,
 * name, avatar address and sign-in type into a model that the card reads and the editor is handed.
 * The card also rereads "name" and "header_url" from storage whenever it is built, and
 * viewWillAppear reloads the table so values stored meanwhile show on return. Logging out clears
 * the session, runs loginOutCompletedBlock, posts the logout notification and pops the screen.
 */
#include "account/VipCenterViewController.h"

#include "account/AccountScreenKit.h"
#include "widgets/BVSettingItemCell.h"
#include "account/EditUserInfoViewController.h"
#include "shell/Navigator.h"
#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "core/image/KWImageDownloader.h"
#include "core/session/MemberSession.h"

#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/views/Animation.h"

namespace {

const QColor kRowRule { 0xdd, 0xdd, 0xdd };

// Cells lay out against the device screen width, not the table's width.
double screenWidth()
{
    return platform::Device::current().screenSize().width();
}

// Creates a transparent label in the given font size and colour and adds it to parent before
// returning it, so callers only keep the pointer.
ui::Label *label(const QRectF &frame, double size, const QColor &colour, ui::View *parent)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(Qt::transparent);
    parent->addSubview(label);
    return label;
}

QString stored(const QString &key)
{
    return platform::UserDefaults::standard().stringForKey(key);
}

} // namespace

VipCenterCell::VipCenterCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    // The bar is inset 15 on each side and 45 tall, matching the 45-point row; on a 375-wide
    // screen it is 345 wide and the arrow sits at x 315 inside it.
    const double width = screenWidth();
    auto *bar = new ui::View(QRectF(15, 0, width - 30, 45));
    bar->setBackgroundColor(Qt::white);
    contentView()->addSubview(bar);
    m_logo = new ui::ImageView(QRectF(14, 11.5, 22, 22));
    bar->addSubview(m_logo);
    m_title = label(QRectF(49, 13.5, 210, 18), 16, theme::bodyText(), bar);
    m_phone = label(QRectF(165, 15, 100, 15), 14, theme::secondaryText(), bar);
    // The side text ends in Arial 14, replacing the system font label() set.
    m_phone->setFont(ui::Font::fontWithName(QStringLiteral("Arial"), 14));
    auto *arrow = new ui::ImageView(QRectF(width - 60, 16.5, 12, 12));
    arrow->setImage(TopBar::packagedImage(QStringLiteral("user-icon-info-arrow.png")));
    bar->addSubview(arrow);
    auto *line = new ui::View(QRectF(0, 44.5, width - 30, 0.5));
    line->setBackgroundColor(kRowRule);
    bar->addSubview(line);
}

VipCenterInfoCell::VipCenterInfoCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    const double width = screenWidth();
    // The white bar starts 30 down so the 60-point avatar, added to the content view, overhangs
    // its top; name and platform logo sit above it, and the rule at 70.5 closes the 71-point row.
    auto *bar = new ui::View(QRectF(15, 30, width - 30, 41));
    bar->setBackgroundColor(Qt::white);
    contentView()->addSubview(bar);
    m_head = new ui::ImageView(QRectF(25, 0, 60, 60));
    m_head->setImage(TopBar::packagedImage(QStringLiteral("info-user-avatar.png")));
    contentView()->addSubview(m_head);
    m_name = label(QRectF(100, 5, 180, 20), 18, theme::bodyText(), contentView());
    m_platform = new ui::ImageView(QRectF(width - 35, 5, 16, 16));
    contentView()->addSubview(m_platform);
    auto *line = new ui::View(QRectF(15, 70.5, width - 30, 0.5));
    line->setBackgroundColor(kRowRule);
    contentView()->addSubview(line);
    // These two labels sit in the bar, so their frames are relative to it: x 85 within a bar at 15
    // is 100 in the cell, under the name.
    m_email = label(QRectF(85, 4, 190, 16), 15, theme::secondaryText(), bar);
    m_member = label(QRectF(85, 22, 190, 13), 12, theme::secondaryText(), bar);
}

QString VipCenterInfoCell::platformLogo(const QString &type)
{
    // Only the three social ways have a logo; "shouji" and "z3q" get the empty name, which the
    // card turns into no image.
    if (type == QLatin1String("sina"))
        return QStringLiteral("user_icon_info_weibo.png");
    if (type == QLatin1String("txweibo"))
        return QStringLiteral("user_icon_info_tencent.png");
    if (type == QLatin1String("qq"))
        return QStringLiteral("user_icon_info_qq.png");
    return QString();
}

QString VipCenterInfoCell::platformText(const QString &type)
{
    // Five known types map to a line; any other, including empty, gives an empty line.
    if (type == QLatin1String("sina"))
        return QStringLiteral("通过新浪微博账号登录");
    if (type == QLatin1String("txweibo"))
        return QStringLiteral("通过腾讯微博账号登录");
    if (type == QLatin1String("qq"))
        return QStringLiteral("通过QQ号码登录");
    if (type == QLatin1String("shouji"))
        return QStringLiteral("通过手机号码登录");
    if (type == QLatin1String("z3q"))
        return QStringLiteral("通过普通注册登录");
    return QString();
}

void VipCenterViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    configureNavView();
    view()->setBackgroundColor(theme::pageBackground());
    // The model is filled once here from storage; the card's ID and sign-in type come from it, not
    // from storage.
    m_userInfoModel = std::make_shared<VipUserInfoModel>();
    m_userInfoModel->mdlAcount_MemberName = stored(QStringLiteral("accountname"));
    m_userInfoModel->mdlMemberName = stored(QStringLiteral("name"));
    m_userInfoModel->mdlAvatar = stored(QStringLiteral("header_url"));
    m_userInfoModel->mdlType = stored(QStringLiteral("type"));
    m_table = new ui::TableView(QRectF(QPointF(0, 0), view()->frame().size()));
    m_table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(Qt::transparent);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // Inserted below the top bar when there is one, so the bar stays drawn over the full-height
    // table.
    if (ui::View *bar = topBar().view())
        view()->insertSubviewBelow(m_table, bar);
    else
        view()->addSubview(m_table);
}

void VipCenterViewController::configureNavView()
{
    accountkit::olderMemberTop(*this, QStringLiteral("个人中心"), QStringLiteral("VIP CENTER"));
}

void VipCenterViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    // Reloading rebuilds the card, which rereads "name" and "header_url" from storage each time.
    if (m_table)
        m_table->reloadData();
}

int VipCenterViewController::numberOfSections(ui::TableView &)
{
    return 2;
}

int VipCenterViewController::numberOfRows(ui::TableView &, int section)
{
    return section == 0 ? 2 : 1;
}

double VipCenterViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // Heights match the cells: 71 for the card, 45 for the menu row, 62 for the log-out row.
    if (indexPath.section == 0)
        return indexPath.row == 0 ? 71 : 45;
    return 62;
}

double VipCenterViewController::heightForHeader(ui::TableView &, int section)
{
    // The first header clears the top bar (its height, or 64 without one) plus 15; the second is a
    // 15-point gap. Example: a 64-point bar gives a 79-point first header.
    const double bar = topBar().view() ? topBar().view()->frame().height() : 64;
    return section == 0 ? bar + 15 : 15;
}

ui::View *VipCenterViewController::viewForHeader(ui::TableView &, int)
{
    auto *header = new ui::View;
    header->setBackgroundColor(Qt::transparent);
    return header;
}

ui::TableViewCell *VipCenterViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0 && indexPath.row == 0) {
        auto *cell = dynamic_cast<VipCenterInfoCell *>(tableView.dequeueReusableCell(QStringLiteral("VipCenterInfoCell")));
        if (!cell)
            cell = new VipCenterInfoCell;
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // The placeholder goes in first so a recycled card never shows the previous avatar while
        // the download runs.
        cell->headImageView()->setImage(TopBar::packagedImage(QStringLiteral("avatar_80.png")));
        const QString url = stored(QStringLiteral("header_url"));
        if (!url.isEmpty()) {
            QPointer<VipCenterInfoCell> shown(cell);
            QPointer<ui::TableView> table(&tableView);
            const ui::IndexPath path = indexPath;
            // The callback holds guarded pointers and the row it was asked for: a destroyed cell
            // or a null image is ignored.
            screenkit::imageDownloader().downloadImage(url, [shown, table, path](const QImage &image, HttpError *, bool fromCache) {
                if (!shown || image.isNull())
                    return;
                // A cell now shown at another path was reused, so the image is dropped; a cell
                // with no path is still updated.
                if (table && table->indexPathForCell(shown.data()) && *table->indexPathForCell(shown.data()) != path)
                    return;
                shown->headImageView()->setImage(ui::Image(image));
                // Only a network-fresh image fades in over 0.8 seconds; a cached one appears at
                // once.
                if (!fromCache) {
                    shown->headImageView()->setAlpha(0);
                    ui::animate(0.8, [shown] { if (shown) shown->headImageView()->setAlpha(1); });
                }
            });
        }
        cell->userNameLabel()->setText(stored(QStringLiteral("name")));
        // The name comes from storage, the ID from the model; an account name 1024 shows "(
        // ID:1024 )".
        cell->userMemberLabel()->setText(QStringLiteral("( ID:%1 )").arg(m_userInfoModel->mdlAcount_MemberName));
        const QString logo = VipCenterInfoCell::platformLogo(m_userInfoModel->mdlType);
        cell->platFormLogoImageView()->setImage(logo.isEmpty() ? ui::Image() : TopBar::packagedImage(logo));
        cell->userEmailLabel()->setText(VipCenterInfoCell::platformText(m_userInfoModel->mdlType));
        return cell;
    }
    auto *cell = dynamic_cast<VipCenterCell *>(tableView.dequeueReusableCell(QStringLiteral("VipCenterCell")));
    if (!cell)
        cell = new VipCenterCell;
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A recycled cell never keeps a log-out button.
    for (ui::View *child : cell->contentView()->subviews()) {
        if (child->property("bvLogOut").toBool())
            delete child;
    }
    if (indexPath.section == 0) {
        cell->logoImageView()->setImage(TopBar::packagedImage(QStringLiteral("user_icon_info_modify.png")));
        cell->titleLabel()->setText(QStringLiteral("修改资料"));
        return cell;
    }
    // A new button is built on every pass for section 1; the "bvLogOut" property is what lets the
    // loop above find and delete it when the cell is reused.
    auto *button = new ui::Button(QRectF(15, 0, view()->width() - 30, 46));
    button->setProperty("bvLogOut", true);
    button->setBackgroundImage(TopBar::packagedImage(QStringLiteral("user-bg-button-red.png")));
    auto *title = new ui::Label(QRectF(0, 0, button->width(), 46));
    title->setText(QStringLiteral("退出登录"));
    title->setTextColor(Qt::white);
    title->setFont(ui::Font::systemFont(17));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setBackgroundColor(Qt::transparent);
    // The title ignores touches so taps fall through to the button beneath.
    title->setUserInteractionEnabled(false);
    button->addSubview(title);
    button->onTouchUpInside = [this] { logOutClick(); };
    cell->contentView()->addSubview(button);
    return cell;
}

void VipCenterViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, false);
    // Only the "修改资料" row (section 0, row 1) acts; the card row does nothing and the log-out row
    // works through its button.
    if (indexPath.section != 0 || indexPath.row != 1)
        return;
    auto *editor = new EditUserInfoViewController;
    editor->setEditUserModel(m_userInfoModel);
    Navigator::show(editor, this);
}

void VipCenterViewController::logOutClick()
{
    // Session data goes before the flag, and both before the callback and notification, so
    // anything they trigger sees a signed-out session.
    MemberSession::shared().clearAllUserInfo();
    MemberSession::shared().setHasLogined(false);
    if (loginOutCompletedBlock)
        loginOutCompletedBlock();
    platform::NotificationCenter::defaultCenter().post(MemberSession::kHasLogoutNotification);
    // The screen leaves last, after every listener has run.
    Navigator::pop(this);
}
