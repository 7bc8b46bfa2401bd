/*
 * Builds the member's user centre: a header view showing the avatar and name or the sign-in look,
 * and a three-section table with a transparent spacer, a menu of setting rows and a log-off
 * footer. viewDidLoad assembles the menu according to whether a community module and favourites
 * are configured. Each viewWillAppear refreshes the header, reloads the table and calls
 * loadMessage, which asks the server for the counters and the new-message count. Row taps go
 * through the action map bound in the constructor to the row actions, most of which require a
 * signed-in member. Confirming log-off in the footer reaches settingFooterView, which ends the
 * session and refreshes the header and counters, while scrolling the table moves or stretches the
 * header.
 */
#include "account/BVUserCenterViewController.h"

#include "account/AccountChatHooks.h"
#include "account/AccountScreenKit.h"
#include "account/BVMyInfoViewController.h"
#include "widgets/BVSettingItemCell.h"
#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "core/config/BVConfig.h"
#include "core/config/Json_Decoder.h"
#include "core/config/UIImageExtend.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/session/MemberSession.h"
#include "core/common/CommonFun.h"
#include "shell/Navigator.h"
#include "shell/ScreenInterfaces.h"
#include "shell/ScreenRegistry.h"
#include "share/SinaWeibo.h"

#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"

#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

namespace {

// Reads a string kept in the standard user defaults; used here for the member's id, name, avatar
// URL and access token.
QString stored(const QString &key)
{
    return platform::UserDefaults::standard().stringForKey(key);
}

bool signedIn()
{
    return MemberSession::shared().hasLogined();
}

// Width of the device screen, not of any view; the header, footer and button frames are laid out
// across it.
double screenWidth()
{
    return platform::Device::current().screenSize().width();
}

} // namespace

// Header.

BVUserInfoView::BVUserInfoView(const QRectF &frame) : ui::ImageView(frame)
{
    setImage(TopBar::packagedImage(QStringLiteral("bv_userinfo_bg")));
    setContentMode(ui::ContentMode::ScaleAspectFill);
    setClipsToBounds(true);
    setUserInteractionEnabled(true);
    // The avatar is centred horizontally on the screen width and vertically in the frame; e.g.
    // width 375 and frame height 214 place the 82-point avatar at (146.5, 66).
    const double width = screenWidth();
    m_userAvatar = new ui::Button(QRectF((width - kAvatarSide) / 2, (frame.height() - kAvatarSide) / 2, kAvatarSide, kAvatarSide));
    m_userAvatar->imageView()->setCornerRadius(kAvatarSide / 2);
    m_userAvatar->imageView()->setClipsToBounds(true);
    m_userAvatar->onTouchUpInside = [this] { avatarClick(); };
    addSubview(m_userAvatar);
    // The 200-point label is centred on the screen directly under the avatar and starts with the
    // sign-in prompt until updateUserInfo runs.
    m_laUserName = new ui::Label(QRectF(width / 2 - 100, m_userAvatar->frame().bottom(), 200, 36));
    m_laUserName->setTextAlignment(ui::TextAlignment::Center);
    m_laUserName->setTextColor(Qt::white);
    m_laUserName->setFont(ui::Font::systemFont(17));
    m_laUserName->setBackgroundColor(Qt::transparent);
    m_laUserName->setText(QStringLiteral("登录账号"));
    addSubview(m_laUserName);
}

void BVUserInfoView::updateUserInfo()
{
    const ui::Image placeholder = TopBar::packagedImage(QStringLiteral("avatar_164"));
    // Signed out: the remembered URL is cleared so the next sign-in always reloads the avatar, and
    // the placeholder and prompt come back.
    if (!signedIn()) {
        m_avatarUrl.clear();
        m_userAvatar->setImage(placeholder);
        m_laUserName->setText(QStringLiteral("登录账号"));
        return;
    }
    const QString url = stored(QStringLiteral("header_url"));
    platform::Log::line(QStringLiteral("avatar %1").arg(url));
    m_laUserName->setText(stored(QStringLiteral("name")));
    // The placeholder replaces the avatar only when the URL changed or no image is set, so
    // refreshing with the same URL keeps the picture already shown instead of flashing the
    // placeholder.
    if (m_avatarUrl != url || m_userAvatar->image().isNull())
        m_userAvatar->setImage(placeholder);
    // m_avatarUrl names the download this view is waiting for; the callback below compares against
    // it.
    m_avatarUrl = url;
    if (url.isEmpty())
        return;
    // The callback drops the image if m_avatarUrl has changed since the request (another member,
    // or sign-out cleared it), so a late reply for an old URL never replaces the current avatar; a
    // null image falls back to the placeholder.
    screenkit::imageDownloader().downloadImage(url, platform::guard(this, [this, url](const QImage &image, HttpError *, bool) {
        if (m_avatarUrl != url)
            return;
        m_userAvatar->setImage(image.isNull() ? TopBar::packagedImage(QStringLiteral("avatar_164"))
                                              : ui::Image(image));
    }));
}

void BVUserInfoView::avatarClick()
{
    // m_owner may already be null; it is handed to Navigator as it is. Signed in, the member page
    // opens for the stored memberId with an empty id string and the post-detail class from
    // postDetailClass.
    ui::ViewController *owner = m_owner.data();
    if (signedIn()) {
        MemberPageScreen page;
        page.setUserId(stored(QStringLiteral("memberId")))
            .setIdString(QString())
            .setDetailClassString(BVUserCenterViewController::postDetailClass());
        Navigator::open(ScreenRoute(QStringLiteral("SqUserCenterViewController")).withParameters(page), owner);
        return;
    }
    Navigator::open(ScreenRoute(QStringLiteral("LoginViewController")).withParameters(LoginScreen {}), owner);
}

// Footer.

BVFooterView::BVFooterView() : BVBaseTableViewCell(QStringLiteral("footer"))
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(theme::lightFill());
    contentView()->setBackgroundColor(theme::lightFill());
    const double width = screenWidth();
    // The footer cell spans the screen at the fixed height of 100; the button is inset 20 points
    // on each side and is 40 tall.
    setFrame(QRectF(0, 0, width, getHeight({})));
    m_btnLogOff = new ui::Button(QRectF(20, 20, width - 40, 40));
    m_btnLogOff->setTitle(QStringLiteral("退出登录"));
    m_btnLogOff->setTitleColor(Qt::white);
    // A solid image of the configured theme colour, transparent when none is configured, is used
    // for both normal and highlighted states, so pressing changes no colour.
    const QColor colour = BVConfig::shareInstance().getThemeUIColor().value_or(QColor(Qt::transparent));
    const ui::Image background(UIImageExtend::createImageWithColor(colour));
    m_btnLogOff->setBackgroundImage(background, ui::ControlStateNormal);
    m_btnLogOff->setBackgroundImage(background, ui::ControlStateHighlighted);
    contentView()->addSubview(m_btnLogOff);
}

void BVFooterView::setData(const QVariant &)
{
    // The item is ignored: visibility follows the sign-in state at each (re)configuration, and the
    // tap handler is set again every time, always calling sureOff on this cell.
    setHidden(!signedIn());
    m_btnLogOff->onTouchUpInside = [this] { sureOff(); };
}

void BVFooterView::sureOff()
{
    // The answer comes back guarded with this cell; alertViewClickedButtonAtIndex treats index 0
    // as the cancel button and anything else as the single confirm.
    ui::AlertView::present(QStringLiteral("退出登录"), QStringLiteral("确定退出登录?"), QStringLiteral("取消"),
                           { QStringLiteral("确定") },
                           platform::guard(this, [this](int index) { alertViewClickedButtonAtIndex(index); }));
}

void BVFooterView::alertViewClickedButtonAtIndex(int buttonIndex)
{
    if (buttonIndex == 0)
        return;
    // Held in a QPointer before the delegate runs, so the pop below gets null rather than a
    // dangling pointer if the owner is destroyed in between.
    QPointer<ui::ViewController> owner = m_owner.data();
    settingFooterView(nullptr, nullptr);
    Navigator::pop(owner);
}

void BVFooterView::settingFooterView(QObject *footer, QObject *logoff)
{
    // With no delegate set, confirming only pops the screen and the session stays as it was.
    if (m_delegate)
        m_delegate->settingFooterView(footer, logoff);
}

// The screen.

BVUserCenterViewController::BVUserCenterViewController()
{
    // Maps each row's selector string to a member function; every action string given to addRow in
    // viewDidLoad has an entry here, and the two must stay in step.
    m_actions = bindSettingActions(this, {
        { QStringLiteral("myMessage"), &BVUserCenterViewController::myMessage },
        { QStringLiteral("myInfo"), &BVUserCenterViewController::myInfo },
        { QStringLiteral("myFriends"), &BVUserCenterViewController::myFriends },
        { QStringLiteral("myFans"), &BVUserCenterViewController::myFans },
        { QStringLiteral("myBlack"), &BVUserCenterViewController::myBlack },
        { QStringLiteral("myPosts"), &BVUserCenterViewController::myPosts },
        { QStringLiteral("myComments"), &BVUserCenterViewController::myComments },
        { QStringLiteral("myPraise"), &BVUserCenterViewController::myPraise },
        { QStringLiteral("myFavourite"), &BVUserCenterViewController::myFavourite },
        { QStringLiteral("setting"), &BVUserCenterViewController::setting },
    });
}

BVUserCenterViewController::~BVUserCenterViewController() = default;

QString BVUserCenterViewController::postDetailClass()
{
    // The names are checked in order and each hit overwrites the last, so the last registered
    // wins; e.g. with the first and third registered the result is the third, and with none it is
    // empty.
    QString chosen;
    for (const char *name : { "HelpEachDetaileViewController", "HelpEachDetaile3ViewController",
                              "HelpEachDetaile4ViewController" }) {
        if (ScreenRegistry::shared().contains(QString::fromLatin1(name)))
            chosen = QString::fromLatin1(name);
    }
    return chosen;
}

bool BVUserCenterViewController::hasCommunityModule()
{
    // Returns true at the first module whose UI string contains "seekhelp"; an empty configuration
    // gives false.
    for (const PlistModuleListModel &module : Json_Decoder::get_modulesConfigure()) {
        if (module.uiStr().contains(QLatin1String("seekhelp")))
            return true;
    }
    return false;
}

BVSettingItem BVUserCenterViewController::addRow(const QString &icon, const QString &label, const QString &action)
{
    // Every row is an arrow row whose key and selector are both the action name; it is appended in
    // call order and also returned so the caller can keep it for counter updates.
    auto row = std::make_shared<BVSettingItemModel>();
    row->cellType = BVSettingItemModel::Arrow;
    row->icon = icon;
    row->label = label;
    row->key = action;
    row->selector = action;
    m_settingItems.append(row);
    return row;
}

void BVUserCenterViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    // The header height is the base 150 plus the bottom of the top bar, 64 when there is no bar
    // view: e.g. 150 + 64 = 214.
    m_headerHeight = kHeaderBase;
    m_detailClass = postDetailClass();
    configureTopBar(TopBar::Kind::PlainView);
    view()->setBackgroundColor(theme::groupedBackground());
    ui::View *bar = topBar().view();
    const double barBottom = bar ? bar->frame().bottom() : 64;
    // The bar goes transparent so the header picture shows through behind it.
    if (bar)
        bar->setBackgroundColor(Qt::transparent);
    m_headerHeight += barBottom;
    if (ui::Button *user = topBar().rightButton())
        user->removeFromSuperview();

    const QSizeF screen = platform::Device::current().screenSize();
    // The table starts under the top bar and fills the rest of the screen; its section-0 cell is a
    // transparent spacer over which the header view sits.
    m_settingTable = new ui::TableView(QRectF(0, barBottom, screen.width(), screen.height() - barBottom));
    m_settingTable->setBackgroundColor(Qt::transparent);
    m_settingTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_settingTable->setDataSource(this);
    m_settingTable->setDelegate(this);
    m_userInfoView = new BVUserInfoView(QRectF(0, 0, screen.width(), m_headerHeight));
    m_userInfoView->setOwner(this);
    if (bar) {
        // Both are inserted just below the bar, the header last, which leaves the order table,
        // header, bar from bottom to top: the header covers the spacer and the bar stays on top.
        view()->insertSubviewBelow(m_settingTable, bar);
        view()->insertSubviewBelow(m_userInfoView, bar);
    } else {
        view()->addSubview(m_settingTable);
        view()->addSubview(m_userInfoView);
    }

    // Community rows (messages, posts, comments, praise) exist only with a "seekhelp" module and
    // favourites only when settings include collecting; otherwise the m_my* handles stay null, and
    // loadMessage and applyCounters check them before use.
    const bool community = hasCommunityModule();
    const bool favourites = Json_Decoder::isSettingHasCollect();
    if (community)
        m_myMessages = addRow(QStringLiteral("bv_menu_message"), QStringLiteral("我的消息"), QStringLiteral("myMessage"));
    addRow(QStringLiteral("bv_menu_info"), QStringLiteral("我的资料"), QStringLiteral("myInfo"));
    addRow(QStringLiteral("bv_menu_friends"), QStringLiteral("我的通讯录"), QStringLiteral("myFriends"));
    addRow(QStringLiteral("bv_menu_fans"), QStringLiteral("我的粉丝"), QStringLiteral("myFans"));
    addRow(QStringLiteral("bv_menu_black"), QStringLiteral("黑名单"), QStringLiteral("myBlack"));
    // A null entry is a group divider drawn at 10 points. With both features on the menu is
    // messages, info, friends, fans, blacklist, divider, posts, comments, praise, favourites,
    // divider, settings: 12 rows.
    m_settingItems.append(nullptr);
    if (community) {
        m_myPosts = addRow(QStringLiteral("bv_menu_post"), QStringLiteral("我的帖子"), QStringLiteral("myPosts"));
        m_myComments = addRow(QStringLiteral("bv_menu_comment"), QStringLiteral("我的评论"), QStringLiteral("myComments"));
        m_myJoints = addRow(QStringLiteral("bv_menu_joint"), QStringLiteral("我赞过的"), QStringLiteral("myPraise"));
    }
    if (favourites)
        m_myFavourite = addRow(QStringLiteral("bv_menu_favor"), QStringLiteral("我的收藏"), QStringLiteral("myFavourite"));
    m_settingItems.append(nullptr);
    addRow(QStringLiteral("bv_menu_setting"), QStringLiteral("设置"), QStringLiteral("setting"));
}

void BVUserCenterViewController::viewWillAppear(bool animated)
{
    QBCommonViewController::viewWillAppear(animated);
    if (ui::Button *user = topBar().rightButton())
        user->setHidden(true);
    // Each appearance refreshes the header, table and counters, so a sign-in or sign-out elsewhere
    // shows on return.
    m_userInfoView->updateUserInfo();
    m_settingTable->reloadData();
    loadMessage();
    // Runs the chat log-off hook on every appearance when one is installed; without one nothing
    // happens.
    if (const auto &logoff = AccountChatHooks::shared().logoffRCIM)
        logoff();
}

void BVUserCenterViewController::loadMessage()
{
    // Signed out, counter texts and the message tip are cleared and no request is sent.
    if (!signedIn()) {
        for (const BVSettingItem &row : { m_myPosts, m_myComments, m_myJoints, m_myFavourite }) {
            if (row)
                row->subLabel.clear();
        }
        if (m_myMessages)
            m_myMessages->showTip = false;
        m_settingTable->reloadData();
        return;
    }
    const QString token = stored(QStringLiteral("userTokenKey"));
    // The token is registered with the log as a secret before it goes into the request URL.
    platform::Log::addSecretValue(token);
    const QString base = BVHttp::clientApiBase();
    // The token travels percent-encoded in the query string; the reply is applied only without an
    // HTTP error, and applyCounters then checks the envelope itself.
    m_countersRequest = KWRequest::sharedRequestInstance().request(
        QStringLiteral("%1/member/usercenter?accessToken=%2")
            .arg(base, QString::fromLatin1(QUrl::toPercentEncoding(token))),
        QStringLiteral("GET"), QJsonObject(), ReplyRule::CodeRequired,
        [this](const ReplyEnvelope &reply, const HttpError &error) {
            if (!error.isError())
                applyCounters(reply);
        });
    // The count of new related messages is the member's own: the token goes with the check.
    m_messageRequest = KWRequest::sharedRequestInstance().request(
        base + QStringLiteral("/member/getmessage"), QStringLiteral("POST"),
        QJsonObject { { QStringLiteral("accessToken"), token } }, ReplyRule::CodeRequired,
        [](const ReplyEnvelope &reply, const HttpError &) {
            // The HTTP error is ignored and the envelope's success decides; the count is stored in
            // the "newMessage" user default as an integer rather than shown here, and a failure
            // only logs.
            if (!reply.isSuccess()) {
                platform::Log::line(QStringLiteral("检测失败"));
                return;
            }
            platform::UserDefaults &defaults = platform::UserDefaults::standard();
            defaults.setValue(QStringLiteral("newMessage"),
                              CommonFun::intValue(reply.data.toObject().value(QStringLiteral("relatemeNum"))));
            defaults.synchronize();
        });
}

void BVUserCenterViewController::applyCounters(const ReplyEnvelope &reply)
{
    // A missing reply or an empty JSON object counts as failure and shows a notice; any other
    // unsuccessful envelope is dropped silently.
    if (reply.kind == ReplyEnvelope::Kind::Absent || (reply.isObject() && reply.reply.toObject().isEmpty())) {
        notice().show(QString(), QStringLiteral("操作失败"));
        return;
    }
    if (!reply.isSuccess())
        return;
    const QJsonValue cards = reply.data.toObject().value(QStringLiteral("cards_count"));
    // Counters come from data.cards_count; if it is not an object, no row changes.
    if (!cards.isObject())
        return;
    const QJsonObject counts = cards.toObject();
    // Each counter is shown in parentheses, e.g. a "posts" value of 3 gives "(3)".
    const auto count = [&counts](const char *key) {
        return QStringLiteral("(%1)").arg(CommonFun::intValue(counts.value(QLatin1String(key))));
    };
    if (m_myMessages)
        m_myMessages->showTip = CommonFun::intValue(counts.value(QStringLiteral("message"))) > 0;
    if (m_myPosts)
        m_myPosts->subLabel = count("posts");
    if (m_myComments)
        m_myComments->subLabel = count("comment");
    if (m_myJoints)
        m_myJoints->subLabel = count("praise");
    if (m_myFavourite)
        m_myFavourite->subLabel = count("favorite");
    m_settingTable->reloadData();
}

void BVUserCenterViewController::updateImg()
{
    const double y = m_settingTable->contentOffset().y();
    const double width = screenWidth();
    // Pulled past the top (negative y) the header stays at 0 and grows by the pull, e.g. y = -40
    // with a 214 header gives 254; scrolled up it moves up by y at its normal height, tracking the
    // spacer cell.
    if (y < 0)
        m_userInfoView->setFrame(QRectF(0, 0, width, m_headerHeight - y));
    else
        m_userInfoView->setFrame(QRectF(0, -y, width, m_headerHeight));
}

void BVUserCenterViewController::scrollViewDidScroll(ui::ScrollView &)
{
    // Scroll callbacks may arrive before viewDidLoad creates both views or after either is
    // destroyed.
    if (m_userInfoView && m_settingTable)
        updateImg();
}

int BVUserCenterViewController::numberOfSections(ui::TableView &)
{
    // Section 0 is the transparent spacer, 1 the menu, 2 the log-off footer; 0 and 2 have one row
    // each.
    return 3;
}

int BVUserCenterViewController::numberOfRows(ui::TableView &, int section)
{
    return section == 1 ? int(m_settingItems.size()) : 1;
}

double BVUserCenterViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // The spacer is the base 150, not m_headerHeight, because the table already starts below the
    // bar: its bottom then matches the header view's bottom at barBottom + 150.
    if (indexPath.section == 0)
        return kHeaderBase;
    if (indexPath.section == 2)
        return BVFooterView::getHeight({});
    // value() gives a null item for a divider, or for an out-of-range row, and either gets the
    // 10-point divider height.
    return m_settingItems.value(indexPath.row) ? BVSettingItemCell::getHeight({}) : kGroupDividerHeight;
}

ui::TableViewCell *BVUserCenterViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        ui::TableViewCell *cell = tableView.dequeueReusableCell(QStringLiteral("header"));
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QStringLiteral("header"));
            // A new spacer cell is sized to the full header height, but the row itself is laid out
            // at the height heightForRow returns.
            cell->setFrame(QRectF(0, 0, screenWidth(), m_headerHeight));
            cell->setBackgroundColor(Qt::transparent);
            cell->contentView()->setBackgroundColor(Qt::transparent);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        return cell;
    }
    if (indexPath.section == 2) {
        // A reused footer is pointed at this screen and reconfigured each time, so after every
        // reload its visibility matches the current sign-in state.
        auto *footer = dynamic_cast<BVFooterView *>(tableView.dequeueReusableCell(BVFooterView::getId({})));
        if (!footer)
            footer = new BVFooterView;
        footer->setDelegate(this);
        footer->setOwner(this);
        footer->setData(QVariant());
        return footer;
    }
    return BVSettingItemCell::rowCell(tableView, m_settingItems.value(indexPath.row), kGroupDividerHeight, theme::lightFill());
}

void BVUserCenterViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Only menu rows act, through the row's selector in the action map; every tapped row, spacer
    // and footer included, is deselected with animation.
    if (indexPath.section == 1)
        BVSettingItemCell::perform(m_settingItems.value(indexPath.row), m_actions, indexPath);
    tableView.deselectRow(indexPath, true);
}

// Row actions.

bool BVUserCenterViewController::checkSignedIn()
{
    if (signedIn())
        return true;
    // Signed out, every guarded row shows the "请登录" notice and opens nothing.
    notice().show(QStringLiteral("请登录"), QString());
    return false;
}

void BVUserCenterViewController::openLists(const QString &type, bool withUser)
{
    // All community lists open the same list screen in this screen's module, differing by type;
    // withUser adds the stored memberId, which only myMessage leaves out.
    if (!checkSignedIn())
        return;
    MemberListScreen lists;
    lists.setType(type).setDetailClassString(m_detailClass);
    if (withUser)
        lists.setUserId(stored(QStringLiteral("memberId")));
    Navigator::open(ScreenRoute(QStringLiteral("DeatilUserCentetViewController")).withModule(idString()).withParameters(lists),
                    this);
}

void BVUserCenterViewController::myMessage()
{
    openLists(QStringLiteral("aboutMe"), false);
}

void BVUserCenterViewController::myInfo()
{
    if (checkSignedIn())
        Navigator::open(ScreenRoute(QStringLiteral("BVMyInfoViewController")), this);
}

void BVUserCenterViewController::myFriends()
{
    if (checkSignedIn())
        Navigator::open(ScreenRoute(QStringLiteral("BVMyFriendsViewController")), this);
}

void BVUserCenterViewController::myFans()
{
    if (checkSignedIn())
        Navigator::open(ScreenRoute(QStringLiteral("BVMyFansViewController")), this);
}

void BVUserCenterViewController::myBlack()
{
    if (checkSignedIn())
        Navigator::open(ScreenRoute(QStringLiteral("BVMyBlackViewController")), this);
}

void BVUserCenterViewController::myPosts()
{
    openLists(QStringLiteral("text"), true);
}

void BVUserCenterViewController::myComments()
{
    openLists(QStringLiteral("comment"), true);
}

void BVUserCenterViewController::myPraise()
{
    openLists(QStringLiteral("zan"), true);
}

void BVUserCenterViewController::myFavourite()
{
    if (checkSignedIn())
        Navigator::open(ScreenRoute(QStringLiteral("BVMyFavouriteViewController")), this);
}

void BVUserCenterViewController::setting()
{
    // Settings opens with no sign-in check, at a view scale of 1.0.
    Navigator::open(ScreenRoute(QStringLiteral("SettingViewController")).withParameters(ViewScaleScreen { 1.0 }), this);
}

void BVUserCenterViewController::settingFooterView(QObject *, QObject *)
{
    // The member leaves, and so do the social sign-ins kept for that member.
    MemberSession::shared().logOut();
    MemberSession::shared().setHasLogined(false);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // The Sina Weibo auth data is removed from its shared instance when one exists, and both
    // stored social auth entries are dropped in any case.
    if (SinaWeibo *weibo = SinaWeibo::shared())
        weibo->removeAuthData();
    defaults.removeObjectForKey(QStringLiteral("SinaWeiboAuthData"));
    defaults.removeObjectForKey(QStringLiteral("QQAuthData"));
    defaults.synchronize();
    // The refresh runs after the session is marked signed out, so it shows the sign-in look and
    // clears the counters without a request.
    m_userInfoView->updateUserInfo();
    loadMessage();
}
