/*
 * Shows a member's profile as a table: a header row with the avatar and names, a middle section of
 * extension fields, and, when the profile is not the signed-in member's own, a footer row with
 * message and home-page buttons. The screen first draws the row dictionary it was opened with.
 * loadDetail then fetches the "detail" reply, stores it in m_userInfo, appends one plain-value row
 * per usable extension entry and reloads. For another member, the top bar's right button opens a
 * menu chosen from the friendship's isBlack and isFollowed flags. Each accepted relation reply
 * writes its flag back into the stored friendship and reloads, so the header and footer redraw
 * from the new state.
 */
#include "account/BVUserInfoViewController.h"

#include "account/AccountChatHooks.h"
#include "account/AccountScreenKit.h"
#include "account/BVUserCenterViewController.h"
#include "widgets/BVSettingItemCell.h"
#include "account/MemberRequest.h"
#include "shell/Navigator.h"
#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"
#include "shell/ScreenRoute.h"

#include "core/common/CommonFun.h"
#include "core/image/KWImageDownloader.h"
#include "core/member/BVUserCacheModel.h"
#include "core/member/BVUserManager.h"

#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/AlertView.h"
#include "platform/device/Device.h"
#include "platform/text/Font.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/navigation/NavigationController.h"
#include "platform/text/TextField.h"
#include "platform/storage/UserDefaults.h"
#include "platform/storage/Json.h"

#include <QtCore/QJsonArray>

namespace {

const QColor kNicknameText { 0x9c, 0x9c, 0x9c };
const QColor kSendMessageFill { 0xf2, 0x72, 0x63 };
const QColor kUserHomeTitle { 0x68, 0x68, 0x68 };

// Returns an empty object when "friendship" is missing or is not an object, so callers can read
// flags from it without checking.
QJsonObject friendshipOf(const QJsonObject &user)
{
    return user.value(QStringLiteral("friendship")).toObject();
}

bool isBlack(const QJsonObject &user)
{
    const QJsonValue black = friendshipOf(user).value(QStringLiteral("isBlack"));
    // Accepts a JSON bool as it is; any other value counts as black when CommonFun::intValue turns
    // it into something nonzero.
    return black.isBool() ? black.toBool() : CommonFun::intValue(black) != 0;
}

QString remarkOf(const QJsonObject &user)
{
    return platform::json::stringOnly(friendshipOf(user).value(QStringLiteral("remark")));
}

using platform::json::stringOrWholeNumber;

} // namespace

// Header.

BVUserInfoHeaderView::BVUserInfoHeaderView(const QString &reuseIdentifier) : BVBaseTableViewCell(reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double width = platform::Device::current().screenSize().width();
    // Sized to the screen width and the 80-point height that heightForRow gives section 0, so
    // subviews laid out from `width` fit the row.
    setFrame(QRectF(0, 0, width, getHeight({})));
    m_avatar = new ui::Button(QRectF(10, 10, 60, 60));
    // A radius of half the 60-point side, with clipping, makes the avatar a circle.
    m_avatar->setCornerRadius(30);
    m_avatar->setClipsToBounds(true);
    m_avatar->setBackgroundImage(TopBar::packagedImage(QStringLiteral("sqHead")));
    contentView()->addSubview(m_avatar);
    // x 80 is the avatar's right edge (70) plus a 10-point gap; `width - 90` leaves 10 points at
    // the right.
    m_name1 = new ui::Label(QRectF(80, 10, width - 90, 20));
    m_name1->setFont(ui::Font::systemFont(16));
    m_name1->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_name1);
    m_name2 = new ui::Label(QRectF(80, 40, width - 90, 17));
    m_name2->setFont(ui::Font::systemFont(14));
    m_name2->setTextColor(kNicknameText);
    m_name2->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_name2);
}

void BVUserInfoHeaderView::setData(const QVariant &item)
{
    const QJsonObject user = item.toJsonObject();
    const QString remark = remarkOf(user);
    const QString nickName = stringOrWholeNumber(user.value(QStringLiteral("nickName")));
    // The remark becomes the main name only when one is set. The nickname then moves to the second
    // line. Otherwise the nickname is the main name and the second line is cleared, so a reused
    // cell keeps no old text.
    if (user.contains(QStringLiteral("friendship")) && !remark.isEmpty()) {
        m_name1->setText(remark);
        m_name2->setText(QStringLiteral("昵称:%1").arg(nickName));
    } else {
        m_name1->setText(nickName);
        m_name2->setText(QString());
    }
    m_name2->setFrame(QRectF(80, m_name1->frame().bottom() + 10, m_name2->width(), m_name2->height()));
    // Resets to the placeholder before any download, so a reused cell does not keep the previous
    // member's picture while the new one loads.
    m_avatar->setBackgroundImage(TopBar::packagedImage(QStringLiteral("sqHead")));
    const QJsonValue avatar = user.value(QStringLiteral("avatar"));
    if (avatar.isObject()) {
        const QString url = CommonFun::setImageUrl(avatar, QSizeF(100, 100));
        QPointer<BVUserInfoHeaderView> cell(this);
        // The URL kept on the cell is checked in the download callback. A late image for an
        // earlier member, arriving after the cell was reused, is dropped, and the QPointer drops
        // it if the cell is gone.
        setProperty("bvAvatarUrl", url);
        if (!url.isEmpty()) {
            screenkit::imageDownloader().downloadImage(url, [cell, url](const QImage &image, HttpError *, bool) {
                if (cell && !image.isNull() && cell->property("bvAvatarUrl").toString() == url)
                    cell->m_avatar->setBackgroundImage(ui::Image(image));
            });
        }
    } else {
        // Clearing the stored URL makes any download still pending for this cell be ignored.
        setProperty("bvAvatarUrl", QString());
    }
}

// Footer.

BVUserInfoFooterView::BVUserInfoFooterView(const QString &reuseIdentifier) : BVBaseTableViewCell(reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Cell and content are transparent so the grouped page background shows around the two rounded
    // buttons.
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    const double width = platform::Device::current().screenSize().width();
    setFrame(QRectF(0, 0, width, getHeight({})));
    m_sendMsg = new ui::Button(QRectF(10, 10, width - 20, 40));
    m_sendMsg->setBackgroundColor(kSendMessageFill);
    m_sendMsg->setCornerRadius(8);
    m_sendMsg->setClipsToBounds(true);
    m_sendMsg->setTitle(QStringLiteral("发消息"));
    m_sendMsg->setTitleColor(Qt::white);
    m_sendMsg->onTouchUpInside = [this] { chat(); };
    contentView()->addSubview(m_sendMsg);
    // The home button sits at 10 + 40 + 10 = 60, and its bottom at 100 plus a 10 margin gives the
    // 110-point row height.
    m_toUserHome = new ui::Button(QRectF(10, 60, width - 20, 40));
    m_toUserHome->setBackgroundColor(Qt::white);
    m_toUserHome->setCornerRadius(8);
    m_toUserHome->setClipsToBounds(true);
    m_toUserHome->setTitle(QStringLiteral("进主页"));
    m_toUserHome->setTitleColor(kUserHomeTitle);
    m_toUserHome->onTouchUpInside = [this] { toUserHome(); };
    contentView()->addSubview(m_toUserHome);
}

void BVUserInfoFooterView::setData(const QVariant &item)
{
    m_userInfo = item.toJsonObject();
    m_hasData = true;
    const bool black = isBlack(m_userInfo);
    // The message button collapses to zero height when the member is blacklisted or the
    // application has no chat module.
    const double sendHeight = black || !CommonFun::hasChatModule() ? 0 : 40;
    m_sendMsg->setFrame(QRectF(10, 10, m_sendMsg->width(), sendHeight));
    // The home button follows 10 below the message button. With the message button collapsed it
    // moves up to y 20. When blacklisted it is zero height too, so the row shows neither button.
    m_toUserHome->setFrame(QRectF(10, m_sendMsg->frame().bottom() + 10, m_toUserHome->width(), black ? 0 : 40));
}

void BVUserInfoFooterView::chat()
{
    // Taps before setData do nothing, since m_userInfo would still be empty.
    if (!m_hasData)
        return;
    static const QStringList names { QStringLiteral("BVMessageListViewController"), QStringLiteral("BVMyFriendsViewController"),
                                     QStringLiteral("SqUserCenterViewController") };
    // Takes the first screen, in the order Navigator::stack lists them, that is one of the three
    // names, and pops to it without animation. When none is found the conversation opens over the
    // current stack.
    for (ui::ViewController *screen : Navigator::stack(m_owner)) {
        if (std::any_of(names.begin(), names.end(), [screen](const QString &name) { return Navigator::isScreen(screen, name); })) {
            Navigator::popTo(screen, false);
            break;
        }
    }
    // The conversation hook is optional. When it is unset, a tap only does the pop above.
    if (const auto &open = AccountChatHooks::shared().toConversationPrivate)
        open(stringOrWholeNumber(m_userInfo.value(QStringLiteral("memberId"))));
}

void BVUserInfoFooterView::toUserHome()
{
    if (!m_hasData)
        return;
    const QList<ui::ViewController *> stack = Navigator::stack(m_owner);
    if (stack.isEmpty())
        return;
    // `below` is the second-to-last entry of the stack, or null when the stack holds one screen;
    // its class name is logged.
    ui::ViewController *below = stack.size() >= 2 ? stack.at(stack.size() - 2) : nullptr;
    platform::Log::line(QStringLiteral("%1").arg(below ? QString::fromLatin1(below->metaObject()->className()) : QStringLiteral("(null)")));
    const QString page = QStringLiteral("SqUserCenterViewController");
    // When the screen below is already a community page, the code goes back to it instead of
    // pushing a second one.
    if (Navigator::isScreen(below, page)) {
        Navigator::popTo(below, true);
        return;
    }
    // The page title uses the remark when set, else the nickname, matching the header's main name.
    // The avatar is passed only when it is an object.
    const QString remark = remarkOf(m_userInfo);
    MemberPageScreen parameters;
    parameters.setUserId(stringOrWholeNumber(m_userInfo.value(QStringLiteral("memberId"))))
        .setIdString(QString())
        .setDetailClassString(BVUserCenterViewController::postDetailClass())
        .setOtherName(remark.isEmpty() ? stringOrWholeNumber(m_userInfo.value(QStringLiteral("nickName"))) : remark);
    const QJsonValue avatar = m_userInfo.value(QStringLiteral("avatar"));
    if (avatar.isObject())
        parameters.setOtherImage(avatar);
    Navigator::open(ScreenRoute(page).withParameters(parameters), m_owner);
}

// The screen.

BVUserInfoViewController::BVUserInfoViewController(const QJsonObject &tUser)
    : m_tUser(tUser), m_userId(stringOrWholeNumber(tUser.value(QStringLiteral("memberId"))))
{
}

BVUserInfoViewController::~BVUserInfoViewController()
{
    // Releases the window HUD created in viewDidLoad.
    screenkit::releaseWindowHUD(m_loadingHUD);
}

void BVUserInfoViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    accountkit::memberTop(*this, theme::groupedBackground(), QStringLiteral("详细资料"));
    m_loadingHUD = screenkit::makeWindowHUD(view());
    const QString me = platform::UserDefaults::standard().stringForKey(QStringLiteral("memberId"));
    // A signed-out member (no stored memberId) never counts as viewing their own profile.
    m_isMe = !me.isEmpty() && me == m_userId;
    if (!m_isMe) {
        const ui::Image more = TopBar::packagedImage(QStringLiteral("bv_detail_more"));
        // Another member's profile gets the "more" image for the relation menu. One's own profile
        // hides the right button, and didTopRightButtonTouched also returns early for it.
        topBar().resetButtonFilled(TopBar::Side::Right, more, more);
    } else if (ui::Button *right = topBar().rightButton()) {
        right->setHidden(true);
    }
    // A null first item in section 1 has no content; heightForRow and rowCell treat it as a
    // divider of kDividerHeight. The extension rows are appended after it.
    m_settingItems = { nullptr };
    loadState().showLoading(view());
    const QSizeF screen = platform::Device::current().screenSize();
    // The table starts at the top bar's bottom (y plus height), or at 64 without a bar view, and
    // fills the rest of the screen.
    const double top = topBar().view() ? topBar().view()->frame().y() + topBar().view()->frame().height() : 64;
    m_settingTable = new ui::TableView(QRectF(0, top, screen.width(), screen.height() - top));
    m_settingTable->setBackgroundColor(Qt::transparent);
    m_settingTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_settingTable->setDataSource(this);
    m_settingTable->setDelegate(this);
    view()->addSubview(m_settingTable);
    // The table was added after the bar, so the bar is raised to stay on top.
    if (topBar().view())
        view()->bringSubviewToFront(topBar().view());
    // Runs after the table exists because both reply handlers reload it.
    loadDetail();
}

void BVUserInfoViewController::loadDetail()
{
    QJsonObject form { { QStringLiteral("memberId"), m_userId } };
    // Signed out: the request goes without a token and the answer has no relation.
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
    if (!token.isEmpty())
        form.insert(QStringLiteral("accessToken"), token);
    m_detailRequest = MemberRequest::post(
        QStringLiteral("detail"), form, [this](const ReplyEnvelope &reply) {
            if (const auto refusal = MemberRequest::refusalText(reply)) {
                notice().show(QString(), *refusal);
                return;
            }
            // From here on, shownUser draws from this reply instead of the opening dictionary, and
            // the relation menu becomes available.
            const QJsonObject data = reply.data.toObject();
            m_userInfo = data;
            m_hasUserInfo = true;
            BVUserManager::shareInstance().updateUserCache(BVUserCacheModel::initWithData(data));
            for (const QJsonValue &value : data.value(QStringLiteral("extension")).toArray()) {
                const QJsonObject entry = value.toObject();
                const QJsonValue field = entry.value(QStringLiteral("field"));
                const QJsonValue name = entry.value(QStringLiteral("name"));
                // Entries whose field or name is null or missing are skipped. A missing value
                // still makes a row, with whatever stringOrWholeNumber gives for it.
                if (field.isNull() || field.isUndefined() || name.isNull() || name.isUndefined())
                    continue;
                auto row = std::make_shared<BVSettingItemModel>();
                row->cellType = BVSettingItemModel::PlainValue;
                row->label = stringOrWholeNumber(name);
                row->value = stringOrWholeNumber(entry.value(QStringLiteral("value")));
                m_settingItems.append(row);
            }
            loadState().hideLoading();
            m_settingTable->reloadData();
        },
        [this](const HttpError &) {
            // On a transport failure m_hasUserInfo stays false, so the table keeps showing the
            // opening dictionary and the top-right button does nothing.
            loadState().hideLoading();
            m_settingTable->reloadData();
        });
}

int BVUserInfoViewController::numberOfSections(ui::TableView &)
{
    // One's own profile has no section 2, so the footer with its buttons never appears.
    return m_isMe ? 2 : 3;
}

int BVUserInfoViewController::numberOfRows(ui::TableView &, int section)
{
    // Section 1's count includes the leading null divider, so it is at least 1.
    return section == 1 ? int(m_settingItems.size()) : 1;
}

double BVUserInfoViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return BVUserInfoHeaderView::getHeight({});
    if (indexPath.section == 2)
        return BVUserInfoFooterView::getHeight({});
    // QList::value gives a null item for a null entry or an out-of-range row, and a null item gets
    // the divider height.
    return m_settingItems.value(indexPath.row) ? BVSettingItemCell::getHeight({}) : BVSettingItemCell::kDividerHeight;
}

ui::TableViewCell *BVUserInfoViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0 || indexPath.section == 2) {
        BVBaseTableViewCell *cell = nullptr;
        if (indexPath.section == 0) {
            // dynamic_cast gives null when the reused cell is of another type, and then a new cell
            // is made.
            cell = dynamic_cast<BVUserInfoHeaderView *>(tableView.dequeueReusableCell(BVUserInfoHeaderView::getId({})));
            if (!cell)
                cell = new BVUserInfoHeaderView;
        } else {
            cell = dynamic_cast<BVUserInfoFooterView *>(tableView.dequeueReusableCell(BVUserInfoFooterView::getId({})));
            if (!cell)
                cell = new BVUserInfoFooterView;
            // Set on every use so the footer's buttons navigate from this screen.
            static_cast<BVUserInfoFooterView *>(cell)->setOwner(this);
        }
        // Before the detail arrives this is the opening dictionary. After it arrives, it is the
        // reply with any relation flags written in by setFriendship.
        cell->setData(QVariant(shownUser()));
        return cell;
    }
    return BVSettingItemCell::rowCell(tableView, m_settingItems.value(indexPath.row), BVSettingItemCell::kDividerHeight, Qt::transparent);
}

void BVUserInfoViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Rows have no action; selection is only cleared.
    tableView.deselectRow(indexPath, true);
}

void BVUserInfoViewController::didTopRightButtonTouched(ui::Button *)
{
    // Nothing happens until the detail reply has arrived, and nothing happens on one's own
    // profile.
    if (!m_hasUserInfo || m_isMe)
        return;
    // Signed out: no relation to change.
    if (platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")).isEmpty())
        return;
    const QJsonObject friendship = friendshipOf(m_userInfo);
    QStringList buttons;
    QList<std::function<void()>> actions;
    // Titles and actions are appended in pairs, so the sheet's button index picks the matching
    // action.
    const auto add = [&](const QString &title, void (BVUserInfoViewController::*action)()) {
        buttons << title;
        actions << [this, action] { (this->*action)(); };
    };
    // A blacklisted member offers only unblocking and reporting. A followed member (isFollowed ==
    // 1) also gets a remark option and unfollowing. Anyone else gets following, blacklisting and
    // reporting.
    if (isBlack(m_userInfo)) {
        add(QStringLiteral("取消拉黑"), &BVUserInfoViewController::actionCancelBlack);
        add(QStringLiteral("举报"), &BVUserInfoViewController::reportMember);
    } else if (CommonFun::intValue(friendship.value(QStringLiteral("isFollowed"))) == 1) {
        add(QStringLiteral("设置备注"), &BVUserInfoViewController::actionRemark);
        add(QStringLiteral("取消关注"), &BVUserInfoViewController::actionCancelCare);
        add(QStringLiteral("加入黑名单"), &BVUserInfoViewController::actionBlack);
        add(QStringLiteral("举报"), &BVUserInfoViewController::reportMember);
    } else {
        add(QStringLiteral("加关注"), &BVUserInfoViewController::actionCare);
        add(QStringLiteral("加入黑名单"), &BVUserInfoViewController::actionBlack);
        add(QStringLiteral("举报"), &BVUserInfoViewController::reportMember);
    }
    auto *sheet = new ui::ActionSheet(QStringLiteral("操作"), QStringLiteral("取消"), QString(), buttons,
                                      platform::guard(this, [actions](int index) {
                                          // Indexes outside the action list, such as a cancel, run
                                          // nothing.
                                          if (index >= 0 && index < actions.size())
                                              actions.at(index)();
                                      }));
    sheet->show();
}

void BVUserInfoViewController::setFriendship(const QString &key, const QJsonValue &value)
{
    // QJsonObject returns nested objects by value, so the edited copy must be written back for
    // m_userInfo to change.
    QJsonObject friendship = friendshipOf(m_userInfo);
    friendship.insert(key, value);
    m_userInfo.insert(QStringLiteral("friendship"), friendship);
}

void BVUserInfoViewController::relation(RequestHandle &request, const QString &operation, const QString &flag,
                                        const QJsonValue &value, ReplyRule rule, const QString &successText,
                                        bool failureNotice, QJsonObject form)
{
    // The token and friendId are inserted last and replace any same-named keys in `form`.
    form.insert(QStringLiteral("accessToken"),
                platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")));
    form.insert(QStringLiteral("friendId"), stringOrWholeNumber(m_userInfo.value(QStringLiteral("memberId"))));
    request = MemberRequest::post(
        operation, form, [this, flag, value, successText](const ReplyEnvelope &reply) {
            m_loadingHUD->hide(true);
            // A refused reply shows the server's text and leaves the friendship unchanged.
            if (const auto refusal = MemberRequest::refusalText(reply)) {
                notice().show(QString(), *refusal);
                return;
            }
            // The flag is written before reloading, so the header, footer and next menu reflect
            // the new relation.
            setFriendship(flag, value);
            m_settingTable->reloadData();
            notice().show(QString(), successText);
        },
        [this, failureNotice](const HttpError &) {
            // The table is reloaded on failure too, but no flag changes.
            m_loadingHUD->hide(true);
            m_settingTable->reloadData();
            if (failureNotice)
                notice().show(QString(), QStringLiteral("网络异常"));
        },
        rule);
    // The HUD is shown only when a request actually started, so a request that never runs does not
    // leave it up.
    if (request.isActive())
        m_loadingHUD->show(true);
}

void BVUserInfoViewController::actionCare()
{
    // The follow and unfollow requests share m_relationRequest with the blacklist requests. Among
    // the relation actions, only cancelattention passes true for the "网络异常" failure notice.
    relation(m_relationRequest, QStringLiteral("addattention"), QStringLiteral("isFollowed"), 1,
             ReplyRule::WholeNumberCode, QStringLiteral("关注成功"), false);
}

void BVUserInfoViewController::actionCancelCare()
{
    relation(m_relationRequest, QStringLiteral("cancelattention"), QStringLiteral("isFollowed"), 0,
             ReplyRule::WholeNumberCode, QStringLiteral("已取消关注"), true);
}

void BVUserInfoViewController::actionBlack()
{
    // Blacklisting accepts replies under WholeNumberCodeOrMinusOne, unlike unblocking.
    relation(m_relationRequest, QStringLiteral("blacklist/create"), QStringLiteral("isBlack"), 1,
             ReplyRule::WholeNumberCodeOrMinusOne, QStringLiteral("已加入黑名单"), false);
}

void BVUserInfoViewController::actionCancelBlack()
{
    relation(m_relationRequest, QStringLiteral("blacklist/delete"), QStringLiteral("isBlack"), 0,
             ReplyRule::WholeNumberCode, QStringLiteral("已取消拉黑"), false);
}

void BVUserInfoViewController::actionRemark()
{
    ui::AlertView::present(QStringLiteral("修改备注"), QString(), QStringLiteral("取消"), { QStringLiteral("修改") }, {},
                           [this](ui::AlertView &alert) {
                               // A single text field holds the new remark.
                               alert.setAlertViewStyle(ui::AlertView::Style::PlainTextInput);
                               QPointer<ui::AlertView> shown(&alert);
                               alert.callback = platform::guard(this, [this, shown](int index) {
                                   // Index 1 is treated as "修改". The QPointer keeps the text from
                                   // being read after the alert is gone.
                                   if (index == 1 && shown)
                                       sendRemark(shown->textFieldAtIndex(0)->text());
                               });
                           });
}

void BVUserInfoViewController::sendRemark(const QString &remark)
{
    // The limit counts UTF-16 units: 21 characters are refused, 20 are sent. An empty remark is
    // sent, and afterwards the header falls back to the nickname.
    if (remark.size() > kRemarkLimit) {
        notice().show(QString(), QStringLiteral("备注长度请小于20个字符"));
        return;
    }
    // The remark travels as friendRemark and, once accepted, is stored as the friendship's
    // "remark", which the header reads.
    relation(m_remarkRequest, QStringLiteral("setfriendRemark"), QStringLiteral("remark"), remark,
             ReplyRule::WholeNumberCodeOrMinusOne, QStringLiteral("备注修改成功"), false,
             { { QStringLiteral("friendRemark"), remark } });
}

void BVUserInfoViewController::reportMember()
{
    ReportScreen report;
    report.setReportTypeEnum(3)
        .setReportedUname(stringOrWholeNumber(m_userInfo.value(QStringLiteral("memberName"))))
        .setReportedUid(stringOrWholeNumber(m_userInfo.value(QStringLiteral("memberId"))));
    // Opened from this screen with report type 3 and the member's name and id.
    Navigator::open(ScreenRoute(QStringLiteral("BVReportViewController")).withParameters(report), this);
}
