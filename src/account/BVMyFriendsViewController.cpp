/*
 * Shows the signed-in member's address book: chat groups in the first section, then friends
 * grouped under index letters taken from an uppercase Latin sort key of each display name.
 * viewDidAppear first shows the reply cached for the member's token, then requests the list and
 * caches and reshows the answer. parseAndShowList rebuilds m_friendsItems (one array per section)
 * and m_localKeys (one letter per friend section) together, so section i+1 always matches key i. A
 * delegate set before viewDidLoad turns the same screen into a multi-select picker whose "确定"
 * hands the picks back; the normal screen opens such a picker to create a group through
 * AccountChatHooks.
 */
#include "account/BVMyFriendsViewController.h"

#include "account/AccountChatHooks.h"
#include "account/AccountScreenKit.h"
#include "widgets/BVSettingItemCell.h"
#include "account/BVUserInfoViewController.h"
#include "shell/Navigator.h"
#include "shell/ScreenKit.h"

#include "core/Theme.h"
#include "core/common/CommonFun.h"
#include "core/config/Json_Decoder.h"
#include "core/image/KWImageDownloader.h"
#include "core/net/BVHttp.h"
#include "core/net/KWRequest.h"
#include "core/store/DataManage.h"
#include "core/text/Pinyin.h"
#include "shell/ScreenRegistry.h"

#include "platform/controls/Button.h"
#include "platform/device/Device.h"
#include "platform/navigation/NavigationController.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"

#include <QtCore/QJsonDocument>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

using platform::json::textOrEmpty;

// The string stored in user defaults under `key`, such as the member's token or id.
QString stored(const QString &key)
{
    return platform::UserDefaults::standard().stringForKey(key);
}

const QColor kSectionTitle { 0x96, 0x96, 0x96 };

// Other scripts in Latin letters; what cannot be written in ASCII is dropped.
QString toAscii(const QString &input)
{
    // Made once and kept for the process's life: it must outlive every caller, and ICU's own
    // data may already be gone when static objects are destroyed.
    static std::mutex &mutex = *new std::mutex;
    // Created on the first call only; `tried` stops a failed creation from being retried on later
    // calls.
    static icu::Transliterator *transliterator = nullptr;
    static bool tried = false;
    // The lock is held across both creation and the transliterate call, so one transliterator
    // instance is never used by two threads at once.
    std::lock_guard lock(mutex);
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        // The chain writes any script in Latin letters, folds the accents to ASCII and then
        // removes whatever is still non-ASCII, so the result is pure ASCII.
        transliterator = icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII; [:^ASCII:] Remove"), UTRANS_FORWARD, status);
        if (U_FAILURE(status)) {
            delete transliterator;
            transliterator = nullptr;
        }
    }
    // Without ICU, characters below 128 are kept and the rest are dropped; in this case "Zoë"
    // becomes "Zo".
    if (!transliterator) {
        QString kept;
        for (QChar c : input) {
            if (c.unicode() < 128)
                kept += c;
        }
        return kept;
    }
    // QString and UnicodeString both hold UTF-16 code units, so the buffers convert by a cast with
    // the same length and no re-encoding.
    icu::UnicodeString value(reinterpret_cast<const UChar *>(input.constData()), int32_t(input.size()));
    transliterator->transliterate(value);
    return QString(reinterpret_cast<const QChar *>(value.getBuffer()), value.length());
}

// Records `url` in `*current` and in the view's "bvPictureUrl" property, then downloads it. An
// empty url only clears the record.
void loadInto(ui::ImageView *view, const QString &url, QString *current)
{
    *current = url;
    if (url.isEmpty())
        return;
    QPointer<ui::ImageView> guard(view);
    const QString *watch = current;
    Q_UNUSED(watch);
    // The image is applied only if the view still exists and its recorded url is still this one; a
    // cell reused for another row before the download ends keeps its newer picture.
    screenkit::imageDownloader().downloadImage(url, [guard, url](const QImage &image, HttpError *, bool) {
        if (guard && !image.isNull() && guard->property("bvPictureUrl").toString() == url)
            guard->setImage(ui::Image(image));
    });
    view->setProperty("bvPictureUrl", url);
}

} // namespace

// Cells.

void BVFriendsItemCell::setData(const QVariant &value)
{
    // Clearing the recorded url first means a download still running for this cell's previous row
    // can never match it, even when this row has no avatar.
    const QJsonObject member = value.toJsonObject();
    showMember(member, QStringLiteral("showName"));
    const QJsonValue avatar = member.value(QStringLiteral("avatar"));
    m_ivAvatar->setProperty("bvPictureUrl", QString());
    if (avatar.isObject())
        loadInto(m_ivAvatar, CommonFun::setImageUrl(avatar, QSizeF(100, 100)), &m_avatarUrl);
}

// A 60-high row with a 40×40 picture inset by 10, the name from x 60 to 10 short of the right
// edge, and a 1-point separator at the bottom; it matches heightForRow.
BVChatGroupCell::BVChatGroupCell() : BVBaseTableViewCell(getId({}))
{
    const double width = platform::Device::current().screenSize().width();
    m_ivAvatar = new ui::ImageView(QRectF(10, 10, 40, 40));
    m_ivAvatar->setCornerRadius(4);
    m_ivAvatar->setClipsToBounds(true);
    m_ivAvatar->setImage(TopBar::packagedImage(QStringLiteral("sqHead")));
    contentView()->addSubview(m_ivAvatar);
    m_laNickName = new ui::Label(QRectF(60, 0, width - 70, 60));
    m_laNickName->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_laNickName);
    auto *line = new ui::View(QRectF(0, 59, width, 1));
    line->setBackgroundColor(theme::separator());
    contentView()->addSubview(line);
}

void BVChatGroupCell::setData(const QVariant &value)
{
    // The packaged picture depends on the name: the built-in "我的群组" entry gets its own, and every
    // other group gets the default. A server picture in "indexpic" replaces it once it arrives.
    const QJsonObject group = value.toJsonObject();
    const QString name = textOrEmpty(group.value(QStringLiteral("groupName")));
    m_laNickName->setText(name);
    m_ivAvatar->setImage(TopBar::packagedImage(
        name == QLatin1String("我的群组") ? QStringLiteral("bv_chat_my_group_2x") : QStringLiteral("bv_chat_group_def_2x")));
    m_ivAvatar->setProperty("bvPictureUrl", QString());
    const QJsonValue picture = group.value(QStringLiteral("indexpic"));
    if (picture.isObject())
        loadInto(m_ivAvatar, CommonFun::setImageUrl(picture, QSizeF(100, 100)), &m_avatarUrl);
}

// The screen.

BVMyFriendsViewController::BVMyFriendsViewController() = default;

// The HUD was made in viewDidLoad against the window and is released here, not with the view.
BVMyFriendsViewController::~BVMyFriendsViewController()
{
    screenkit::releaseWindowHUD(m_loadingHUD);
}

QString BVMyFriendsViewController::listUrl()
{
    return BVHttp::clientApiBase() + QStringLiteral("/member/getAddressBook");
}

// Builds the sort and index key. ASCII characters of the reading are uppercased one by one
// (anything above 95 drops by 32, so 'z' 122 becomes 'Z' 90), and each run of non-ASCII characters
// is flushed through toAscii and uppercased the same way, keeping the original order.
QString BVMyFriendsViewController::pinyinKey(const QString &showName)
{
    const QString read = Pinyin::key(showName, Pinyin::Reading::PersonName);
    QString key;
    QString other;
    const auto flushOther = [&] {
        if (!other.isEmpty()) {
            for (QChar c : toAscii(other))
                key += c.unicode() > 95 ? QChar(c.unicode() - 32) : c;
            other.clear();
        }
    };
    for (QChar c : read) {
        if (c.unicode() < 128) {
            flushOther();
            key += c.unicode() > 95 ? QChar(c.unicode() - 32) : c;
        } else {
            other += c;
        }
    }
    flushOther();
    return key;
}

// The first letter of the key, in this case "ZHANG" gives "Z". An empty key, such as for a name
// with nothing writable in ASCII, goes under "#".
QString BVMyFriendsViewController::indexLetter(const QString &key)
{
    return key.isEmpty() ? QStringLiteral("#") : key.left(1);
}

void BVMyFriendsViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    accountkit::memberTop(*this, theme::groupedBackground(), QStringLiteral("我的通讯录"));
    m_loadingHUD = screenkit::makeWindowHUD(view());
    m_friendsItems.clear();
    // Select mode is decided only here, so setDelegate has to be called before the view loads, as
    // didTopRightButtonTouched does before showing the picker.
    m_selectMode = m_delegate != nullptr;
    if (ui::Button *right = topBar().rightButton()) {
        // The "more" button only opens group creation, so it is hidden in a picker and when the
        // app has no chat module.
        if (m_selectMode || !CommonFun::hasChatModule()) {
            right->setHidden(true);
        } else {
            right->setImage(TopBar::packagedImage(QStringLiteral("bv_detail_more")), ui::ControlStateNormal);
            right->setImage(TopBar::packagedImage(QStringLiteral("bv_detail_more")), ui::ControlStateHighlighted);
            right->setHidden(false);
        }
    }
    m_settingTable = accountkit::makeTableBelowBar(*this, this, this);
}

void BVMyFriendsViewController::viewDidAppear(bool animated)
{
    QBCommonViewController::viewDidAppear(animated);
    // Runs on every appearance, so returning to the screen refetches the list.
    loadState().showLoading(view());
    const QString token = stored(QStringLiteral("userTokenKey"));
    platform::Log::addSecretValue(token);
    // The cache key carries the member's stand-in: the address alone would be the same for all.
    const QString key = listUrl() + QStringLiteral("?accessToken=") + token;
    const QJsonValue cached = DataManage::shareDataManage().getData(DataManage::kReplyCacheTable, key);
    // With no cached object, an empty "followed" list still produces the group section at once.
    parseAndShowList(cached.isObject() ? cached : QJsonValue(QJsonObject { { QStringLiteral("followed"), QJsonArray() } }));
    m_listRequest = KWRequest::sharedRequestInstance().request(
        listUrl(), QStringLiteral("POST"),
        QJsonObject { { QStringLiteral("accessToken"), token }, { QStringLiteral("needChatGroup"), QStringLiteral("1") } },
        ReplyRule::CodeRequired, [this, key](const ReplyEnvelope &reply, const HttpError &error) {
            loadState().hideLoading();
            // A network error only hides the loading view; the cached list stays on screen.
            if (error.isError())
                return;
            if (const auto refusal = MemberRequest::refusalText(reply)) {
                notice().show(QString(), *refusal);
                return;
            }
            // Only an accepted reply replaces the cache, so a refusal leaves the last good list
            // for the next visit.
            DataManage::shareDataManage().insertData(DataManage::kReplyCacheTable, key, reply.data);
            parseAndShowList(reply.data);
        });
}

void BVMyFriendsViewController::parseAndShowList(const QJsonValue &value)
{
    const QJsonObject data = value.toObject();
    const QJsonValue followed = data.value(QStringLiteral("followed"));
    QList<QJsonObject> members;
    // Only a missing or null "followed" counts as no friends. A value that is not an array gives
    // no members without the notice, and the group section is shown in both cases.
    if (followed.isNull() || followed.isUndefined()) {
        notice().show(QString(), QStringLiteral("您还没有好友"));
    } else {
        for (const QJsonValue &entry : followed.toArray()) {
            if (!entry.isObject())
                continue;
            QJsonObject member = entry.toObject();
            const QJsonValue remark = member.value(QStringLiteral("friendship")).toObject().value(QStringLiteral("remark"));
            // A non-empty remark from the friendship wins over the nickname; the chosen name is
            // both shown and keyed.
            const QString showName = remark.isString() && !remark.toString().isEmpty() ? remark.toString()
                                                                                        : textOrEmpty(member.value(QStringLiteral("nickName")));
            member.insert(QStringLiteral("showName"), showName);
            member.insert(QStringLiteral("pinyin"), pinyinKey(showName));
            members << member;
        }
    }
    // Sorting by key makes equal index letters adjacent, which the section split below relies on.
    // The stable sort keeps the server's order among equal keys, and empty keys sort first, so "#"
    // comes ahead of "A".
    std::stable_sort(members.begin(), members.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("pinyin")).toString() < b.value(QStringLiteral("pinyin")).toString();
    });
    m_friendsItems.clear();
    m_localKeys.clear();
    QJsonArray groups = data.value(QStringLiteral("sysChattingGroup")).toArray();
    // The "custome" groupId marks this built-in entry, which openGroup sends to the member's own
    // groups instead of a conversation.
    groups.append(QJsonObject { { QStringLiteral("groupName"), QStringLiteral("我的群组") }, { QStringLiteral("groupId"), QStringLiteral("custome") } });
    m_friendsItems << groups;
    for (const QJsonObject &member : std::as_const(members)) {
        const QString letter = indexLetter(member.value(QStringLiteral("pinyin")).toString());
        // A new section starts each time the letter changes. For keys "", "LI", "LIU", "WANG" the
        // sections are "#", "L", "W", with "LI" and "LIU" sharing "L".
        if (m_localKeys.isEmpty() || m_localKeys.last() != letter) {
            m_localKeys << letter;
            m_friendsItems << QJsonArray();
        }
        m_friendsItems.last().append(member);
    }
    if (!m_settingTable)
        return;
    m_settingTable->reloadData();
    // Picks are cleared whenever the rows are rebuilt, so they cannot refer to members of an
    // earlier list. The right button turns from the "more" picture into a "确定" title.
    if (m_selectMode) {
        m_settingTable->setEditing(true, false);
        m_selectedItems.clear();
        if (ui::Button *right = topBar().rightButton()) {
            right->setFont(ui::Font::systemFont(14));
            right->setImage(ui::Image(), ui::ControlStateNormal);
            right->setImage(ui::Image(), ui::ControlStateHighlighted);
            right->setTitle(QStringLiteral("确定"));
            right->setHidden(false);
        }
    }
}

int BVMyFriendsViewController::numberOfSections(ui::TableView &)
{
    return int(m_friendsItems.size());
}

int BVMyFriendsViewController::numberOfRows(ui::TableView &, int section)
{
    return int(m_friendsItems.value(section).size());
}

ui::TableViewCell *BVMyFriendsViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Section 0 always exists because the built-in group is appended, so any section beyond it
    // holds friends.
    const QJsonObject item = m_friendsItems.value(indexPath.section).at(indexPath.row).toObject();
    if (indexPath.section == 0) {
        auto *cell = dynamic_cast<BVChatGroupCell *>(tableView.dequeueReusableCell(BVChatGroupCell::getId({})));
        if (!cell)
            cell = new BVChatGroupCell;
        cell->setData(item);
        return cell;
    }
    auto *cell = dynamic_cast<BVFriendsItemCell *>(tableView.dequeueReusableCell(BVFriendsItemCell::getId({})));
    if (!cell)
        cell = new BVFriendsItemCell;
    cell->setData(item);
    return cell;
}

double BVMyFriendsViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return 60;
}

double BVMyFriendsViewController::heightForHeader(ui::TableView &, int)
{
    return 30;
}

ui::View *BVMyFriendsViewController::viewForHeader(ui::TableView &, int section)
{
    auto *label = new ui::Label(QRectF(0, 0, platform::Device::current().screenSize().width(), 30));
    label->setBackgroundColor(theme::groupedBackground());
    label->setTextColor(kSectionTitle);
    label->setFont(ui::Font::systemFont(14));
    // Header titles are shifted by one against m_localKeys because section 0 is the groups; the
    // two spaces indent the title.
    label->setText(QStringLiteral("  %1").arg(section == 0 ? QStringLiteral("群组") : m_localKeys.value(section - 1)));
    return label;
}

QStringList BVMyFriendsViewController::sectionIndexTitles(ui::TableView &)
{
    return m_localKeys;
}

int BVMyFriendsViewController::sectionForSectionIndexTitle(ui::TableView &, const QString &, int index)
{
    // Index titles list only friend letters, so title i jumps to section i+1, past the groups.
    return index + 1;
}

// A friend row can be picked only in select mode, and only when its member id is not in
// m_isSelectedItems, the members already chosen before this picker opened.
bool BVMyFriendsViewController::pickable(const ui::IndexPath &indexPath) const
{
    if (!m_selectMode || indexPath.section == 0)
        return false;
    const QJsonObject member = m_friendsItems.value(indexPath.section).at(indexPath.row).toObject();
    return !m_isSelectedItems.contains(textOrEmpty(member.value(QStringLiteral("memberId"))));
}

bool BVMyFriendsViewController::canEditRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    return pickable(indexPath);
}

ui::TableViewCellEditingStyle BVMyFriendsViewController::editingStyleForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    return pickable(indexPath) ? ui::TableViewCellEditingStyle::MultipleSelection : ui::TableViewCellEditingStyle::None;
}

void BVMyFriendsViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const QJsonObject item = m_friendsItems.value(indexPath.section).at(indexPath.row).toObject();
    // Picks are keyed by member id, so picking the same member again does not add a second entry.
    if (m_selectMode) {
        // Only members that may be picked reach the picks; a group has no member id.
        if (pickable(indexPath))
            m_selectedItems.insert(textOrEmpty(item.value(QStringLiteral("memberId"))), item);
        else
            tableView.deselectRow(indexPath, false);
        return;
    }
    if (indexPath.section == 0)
        openGroup(item);
    else
        Navigator::open(ScreenRoute(QStringLiteral("BVUserInfoViewController")).withParameters(MemberProfileScreen { item }),
                        this);
    tableView.deselectRow(indexPath, true);
}

void BVMyFriendsViewController::didDeselectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (!m_selectMode || indexPath.section == 0)
        return;
    const QJsonObject item = m_friendsItems.value(indexPath.section).at(indexPath.row).toObject();
    m_selectedItems.remove(textOrEmpty(item.value(QStringLiteral("memberId"))));
}

void BVMyFriendsViewController::toConversationGroup(const QString &groupId)
{
    if (const auto &open = AccountChatHooks::shared().toConversationGroup)
        open(groupId);
}

void BVMyFriendsViewController::openGroup(const QJsonObject &group)
{
    // The built-in entry opens the member's group list only if that screen is registered;
    // otherwise the tap does nothing.
    if (textOrEmpty(group.value(QStringLiteral("groupId"))) == QLatin1String("custome")) {
        const QString name = QStringLiteral("BVMyGroupViewController");
        if (!ScreenRegistry::shared().contains(name))
            return;
        Navigator::open(ScreenRoute(name), this);
        return;
    }
    const QString groupId = textOrEmpty(group.value(QStringLiteral("id")));
    // A missing "isJoin" counts as 0, so the member is asked to join before the conversation
    // opens.
    if (CommonFun::intValue(group.value(QStringLiteral("isJoin")), 0) == 1) {
        toConversationGroup(groupId);
        return;
    }
    m_loadingHUD->setLabelText(QStringLiteral("正在加入系统群组"));
    m_loadingHUD->show(true);
    m_joinRequest = KWRequest::sharedRequestInstance().request(
        BVHttp::clientApiBase() + QStringLiteral("/group/join"), QStringLiteral("POST"),
        QJsonObject { { QStringLiteral("groupId"), groupId },
                      { QStringLiteral("groupName"), textOrEmpty(group.value(QStringLiteral("groupName"))) },
                      { QStringLiteral("accessToken"), stored(QStringLiteral("userTokenKey")) },
                      { QStringLiteral("app_id"), textOrEmpty(Json_Decoder::get_systemAppId()) },
                      { QStringLiteral("userId"), stored(QStringLiteral("memberId")) } },
        ReplyRule::CodeRequired, [this, groupId](const ReplyEnvelope &reply, const HttpError &error) {
            // The conversation opens only when the join succeeds; a network failure and a refused
            // join show different notices.
            m_loadingHUD->hide(true);
            if (error.isError())
                notice().show(QString(), QStringLiteral("网络异常"));
            else if (reply.isSuccess())
                toConversationGroup(groupId);
            else
                notice().show(QString(), QStringLiteral("操作失败"));
        });
}

void BVMyFriendsViewController::didTopRightButtonTouched(ui::Button *)
{
    if (m_selectMode) {
        // The picker refuses to close with nothing picked; with picks it returns them as one array
        // in member-id order and pops itself.
        if (m_selectedItems.isEmpty()) {
            notice().show(QString(), QStringLiteral("请选择用户"));
            return;
        }
        QJsonArray picks;
        for (const QJsonObject &pick : std::as_const(m_selectedItems))
            picks.append(pick);
        if (m_delegate) {
            platform::Log::line(QStringLiteral("selected : %1").arg(QString::fromUtf8(QJsonDocument(picks).toJson(QJsonDocument::Compact))));
            m_delegate->onSelectedFriends(picks);
        }
        Navigator::pop(this);
        return;
    }
    // The sheet has one action, index 0, which opens a new picker with this screen as its delegate
    // and no members excluded; the picks come back through onSelectedFriends.
    auto *sheet = new ui::ActionSheet(QStringLiteral("操作"), QStringLiteral("取消"), QString(), { QStringLiteral("创建群组") },
                                      platform::guard(this, [this](int index) {
                                          if (index != 0)
                                              return;
                                          auto *picker = new BVMyFriendsViewController;
                                          picker->setDelegate(this);
                                          picker->setIsSelectedItems({});
                                          Navigator::show(picker, this);
                                      }));
    sheet->show();
}

void BVMyFriendsViewController::onSelectedFriends(const QJsonArray &friends)
{
    // The signed-in member is put first, followed by the picks, so the creator is always part of
    // the group.
    QJsonArray members { QJsonObject { { QStringLiteral("memberId"), stored(QStringLiteral("memberId")) },
                                       { QStringLiteral("nickName"), stored(QStringLiteral("name")) } } };
    for (const QJsonValue &pick : friends)
        members.append(pick);
    const auto &create = AccountChatHooks::shared().createGroup;
    // Without a createGroup hook nothing happens, and the HUD is never shown.
    if (!create)
        return;
    if (m_loadingHUD)
        m_loadingHUD->show(true);
    m_createGroupRequest = create(members, [this](int code, const QString &msg, const QJsonValue &data) {
        if (m_loadingHUD)
            m_loadingHUD->hide(true);
        // Code 0 is success; any other code shows the hook's message. On success the new group's
        // "id" opens its conversation.
        if (code != 0) {
            notice().show(QString(), msg);
            return;
        }
        toConversationGroup(textOrEmpty(data.toObject().value(QStringLiteral("id"))));
    });
}
