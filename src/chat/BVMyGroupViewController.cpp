/*
 * Shows the member's saved chat groups as rows of picture and name, and lets them delete a group
 * or open its conversation. viewDidLoad builds the bar, the HUD, the table and a PagedLoader; each
 * viewDidAppear then calls loadData, so loadData needs viewDidLoad to have run first, since it
 * uses m_loader. The loader's page callback hands the array to parseAndShowList, which replaces
 * m_groups, and m_groups redraws the table it is bound to. A delete goes from commitEditingStyle
 * to removeGroup, which drops the row only after BVChatHelper reports success. A tap opens the
 * conversation route with the group id.
 */
#include "chat/BVMyGroupViewController.h"

#include "account/AccountScreenKit.h"

#include "shell/ScreenKit.h"
#include "chat/BVChatHelper.h"
#include "core/Theme.h"
#include "core/common/CommonFun.h"
#include "core/image/BVImageLoader.h"
#include "core/net/BVHttp.h"
#include "shell/Navigator.h"
#include "shell/ScreenInterfaces.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/im/ImTypes.h"
#include "platform/overlays/HUD.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Log.h"
#include "platform/storage/Json.h"
#include "platform/storage/UserDefaults.h"
#include "platform/text/Font.h"

#include <QtGui/QFontMetricsF>

namespace {

using platform::json::textOrEmpty;

} // namespace

// The cell.

BVMyGroupCell::BVMyGroupCell() : BVBaseTableViewCell(getId({}))
{
    setBackgroundColor(Qt::transparent);
    m_avatar = new ui::ImageView;
    m_avatar->setCornerRadius(4);
    m_avatar->setClipsToBounds(true);
    // The default picture is set here, so a new cell shows it even before setData runs.
    m_avatar->setImage(TopBar::packagedImage(QStringLiteral("bv_chat_msg_list_group_2x")));
    contentView()->addSubview(m_avatar);
    m_name = new ui::Label;
    m_name->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_name);
    m_divider = new ui::View;
    m_divider->setBackgroundColor(theme::separator());
    contentView()->addSubview(m_divider);
}

void BVMyGroupCell::layoutSubviews()
{
    BVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // The 40x40 avatar with a 10 margin on each side fills the 60-high row that getHeight gives.
    m_avatar->setFrame(QRectF(10, 10, 40, 40));
    const double lineHeight = QFontMetricsF(m_name->font()).height();
    // The name starts at x 60 (10 + 40 + 10), keeps a 10 right margin and is centred vertically;
    // for a 320x60 row and a 20 line height it gets (60, 20, 250, 20), and max stops a negative
    // width on rows narrower than 70.
    m_name->setFrame(QRectF(60, (bounds.height() - lineHeight) / 2, std::max(0.0, bounds.width() - 70), lineHeight));
    // A one-point divider along the bottom edge of the row.
    m_divider->setFrame(QRectF(0, bounds.height() - 1, bounds.width(), 1));
}

void BVMyGroupCell::setData(const QVariant &item)
{
    const QJsonObject group = item.toJsonObject();
    m_name->setText(textOrEmpty(group.value(QStringLiteral("groupName"))));
    // Only an object picture is turned into an address at 100x100 by setImageUrl; a picture of any
    // other type goes to the loader as an empty address.
    const QJsonValue picture = group.value(QStringLiteral("indexpic"));
    // The default picture shows first (and stays for a null picture or a failed download); a
    // reused cell's earlier download is dropped.
    BVImageLoader::loadImageViewKeepingPlaceholder(m_avatar,
                                 picture.isObject() ? CommonFun::setImageUrl(picture, QSizeF(100, 100)) : QString(),
                                 QStringLiteral("Images/bv_chat_msg_list_group_2x"));
}

// The screen.

BVMyGroupViewController::BVMyGroupViewController() = default;

BVMyGroupViewController::~BVMyGroupViewController()
{
    // The HUD made in viewDidLoad is handed back here.
    screenkit::releaseWindowHUD(m_loadingHUD);
}

QString BVMyGroupViewController::listUrl()
{
    // Without a stored token no address is built, and an empty string is returned.
    const QString token = platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey"));
    if (token.isEmpty())
        return QString();
    return BVHttp::clientApiBase() + QStringLiteral("/group/getdiscussgroup/") + token;
}

void BVMyGroupViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    accountkit::memberTop(*this, theme::groupedBackground(), QStringLiteral("我的群组"));
    // The window HUD is used only while a removal is waiting for its reply.
    m_loadingHUD = screenkit::makeWindowHUD(view());
    // The right button becomes a text toggle: both of its images are cleared so that only the "删除"
    // title shows.
    if (ui::Button *right = topBar().rightButton()) {
        right->setImage(ui::Image(), ui::ControlStateNormal);
        right->setImage(ui::Image(), ui::ControlStateHighlighted);
        right->setTitle(QStringLiteral("删除"), ui::ControlStateNormal);
        right->titleLabel()->setFont(ui::Font::systemFont(14));
        right->setHidden(false);
    }
    // The screen serves as both the table's data source and its delegate.
    m_settingTable = accountkit::makeTableBelowBar(*this, this, this);
    // Once bound, each replace or removeAt on m_groups also updates the table.
    m_groups.bind(m_settingTable);

    // The list's address carries the member's token: the reply cache keeps it under a key
    // without it, and the log never shows it.
    m_loader = std::make_unique<PagedLoader>(
        [](int from) { return from == 0 ? listUrl() : QString(); },
        [this](const QJsonValue &data, PagedLoader::Source source) -> std::optional<int> {
            // The address callback has an address only for offset 0, so the list is a single page.
            // A reply of null counts as an empty list, because toArray gives an empty array; any
            // other value that isn't an array is rejected with nullopt.
            if (!data.isArray() && !data.isNull())
                return std::nullopt;
            // Both the cache and the server call this; the flag keeps the "no groups" notice off
            // for the cached copy.
            parseAndShowList(data.toArray(), source == PagedLoader::Source::Cache);
            return int(m_groups.size());
        });
    m_loader->rule = ReplyRule::CodeRequired;
    // The server's code is ignored; only its message is shown, under an empty title.
    m_loader->onServerError = platform::guard(this, [this](qint64, const QString &msg) { notice().show(QString(), msg); });
    m_loader->onEnded = platform::guard(this, [this](PagedLoader::Page, PagedLoader::Outcome outcome) {
        // This hides the loading view that loadData showed, whatever the outcome. Only the
        // outcomes NoReply and NotAPage add the generic failure notice.
        loadState().hideLoading();
        if (outcome == PagedLoader::Outcome::NoReply || outcome == PagedLoader::Outcome::NotAPage)
            notice().show(QString(), QStringLiteral("操作失败"));
    });
}

void BVMyGroupViewController::viewDidAppear(bool animated)
{
    QBCommonViewController::viewDidAppear(animated);
    // The list is loaded again on each appearance, for example on coming back from a conversation.
    loadData();
}

void BVMyGroupViewController::loadData()
{
    // The token is registered on every load, so a token changed since the last load is masked in
    // the log as well.
    platform::Log::addSecretValue(platform::UserDefaults::standard().stringForKey(QStringLiteral("userTokenKey")));
    loadState().showLoading(view());
    m_loader->load();
}

void BVMyGroupViewController::parseAndShowList(const QJsonArray &list, bool isLocalData)
{
    m_groups.replace(QList<QJsonValue>(list.begin(), list.end()));
    // If the server returns [], the member sees "您还没有群组"; an empty cached list shows nothing.
    if (m_groups.isEmpty() && !isLocalData)
        notice().show(QString(), QStringLiteral("您还没有群组"));
}

void BVMyGroupViewController::didTopRightButtonTouched(ui::Button *sender)
{
    // Before viewDidLoad there is no table, and a tap does nothing.
    if (!m_settingTable)
        return;
    // Edit mode flips with animation, and while it is on the button reads "取消".
    const bool editing = !m_settingTable->isEditing();
    m_settingTable->setEditing(editing, true);
    if (sender)
        sender->setTitle(editing ? QStringLiteral("取消") : QStringLiteral("删除"), ui::ControlStateNormal);
}

int BVMyGroupViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_groups.size());
}

ui::TableViewCell *BVMyGroupViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Cells are reused under the id "group", and a new one is made when none is free.
    auto *cell = qobject_cast<BVMyGroupCell *>(tableView.dequeueReusableCell(BVMyGroupCell::getId({})));
    if (!cell)
        cell = new BVMyGroupCell;
    cell->setData(m_groups.at(indexPath.row).toObject());
    return cell;
}

bool BVMyGroupViewController::canEditRow(ui::TableView &, const ui::IndexPath &)
{
    // Every row can be deleted, by swiping it or in edit mode.
    return true;
}

ui::TableViewCellEditingStyle BVMyGroupViewController::editingStyleForRow(ui::TableView &, const ui::IndexPath &)
{
    return ui::TableViewCellEditingStyle::Delete;
}

void BVMyGroupViewController::commitEditingStyle(ui::TableView &, ui::TableViewCellEditingStyle style,
                                                 const ui::IndexPath &indexPath)
{
    if (style != ui::TableViewCellEditingStyle::Delete)
        return;
    // The group's id is passed rather than the row number, so the removal does not depend on the
    // row's position.
    removeGroup(textOrEmpty(m_groups.at(indexPath.row).toObject().value(QStringLiteral("id"))));
}

void BVMyGroupViewController::removeGroup(const QString &groupId)
{
    // The HUD stays up until BVChatHelper answers.
    m_loadingHUD->show(true);
    // The request handle is kept in m_removeRequest; a later removal overwrites it.
    m_removeRequest = BVChatHelper::removeGroupFromContact(groupId, [this, groupId](int code, const QString &message, const QJsonValue &) {
        m_loadingHUD->hide(true);
        // If the code is not zero, the server's message is shown and the row stays.
        if (code != 0) {
            notice().show(QString(), message);
            return;
        }
        // The list may have been reloaded meanwhile: the row is found by its group.
        m_groups.removeAt(m_groups.indexOf([&groupId](const QJsonValue &group) {
                              return textOrEmpty(group.toObject().value(QStringLiteral("id"))) == groupId;
                          }),
                          ui::TableViewRowAnimation::Right);
    });
}

double BVMyGroupViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    // Every row is the cell's fixed 60 high.
    return BVMyGroupCell::getHeight({});
}

void BVMyGroupViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const QString groupId = textOrEmpty(m_groups.at(indexPath.row).toObject().value(QStringLiteral("id")));
    // The conversation screen gets the group id and the Group conversation type, converted to an
    // int, through the route registered in registerChatScreens.
    Navigator::open(ScreenRoute(QStringLiteral("BVConversionViewController"))
                        .withParameters(ConversationScreen { groupId, int(platform::im::ConversationType::Group) }),
                    this);
    // The row is deselected after the navigation call, with animation.
    tableView.deselectRow(indexPath, true);
}
