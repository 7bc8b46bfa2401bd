/*
 * Builds the "im" module's conversation list and the cell for each of its rows. Each appearance
 * signs a logged-in member in to the chat and then reloads the list through reloadList; otherwise
 * it shows a login tip over the hidden table. Each cell fills itself through setConversation,
 * which asks the information source for names, portraits and the sender's name without waiting for
 * the answers. A keyOf string ties each answer to the row that asked for it. The service delegates
 * post their work to the scheduler before touching the screen, and a long press opens a sheet that
 * deletes the conversation or clears its unread mark.
 */
#include "chat/BVMessageListViewController.h"

#include "account/AccountScreenKit.h"
#include "chat/BVChatHelper.h"
#include "chat/RCDRCIMDataSource.h"
#include "core/Theme.h"
#include "core/config/Json_Decoder.h"
#include "core/image/BVImageLoader.h"
#include "core/session/MemberSession.h"
#include "shell/Navigator.h"
#include "shell/ScreenInterfaces.h"
#include "widgets/BVTipView.h"

#include "platform/controls/Button.h"
#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/device/Device.h"
#include "platform/im/RCIM.h"
#include "platform/im/RCIMClient.h"
#include "platform/im/RCMessageContent.h"
#include "platform/input/GestureRecognizer.h"
#include "platform/overlays/ActionSheet.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Scheduler.h"
#include "platform/text/Font.h"

#include <QtGui/QFontMetricsF>

#include <algorithm>

using platform::im::ConnectionStatus;
using platform::im::ConversationType;
using platform::im::RCConversation;
using platform::im::RCIMClient;

namespace {

const QColor kUnreadDot { 0xfc, 0x63, 0x60 };
const QColor kMinorText { 0x98, 0x98, 0x98 }; // times and last messages
const QColor kTitleText { 0x09, 0x09, 0x09 };
const QColor kEmptyText { 0x00, 0x00, 0x00 }; // "没有任何消息"

// Identifies a conversation across reloads and cell reuse by type and target together, so a
// private and a group conversation with the same target id get different keys; a type whose int
// value is 1 with target "abc" gives "1:abc".
QString keyOf(const RCConversation &conversation)
{
    return QString::number(int(conversation.conversationType)) + QLatin1Char(':') + conversation.targetId;
}

} // namespace

// The cell.

BVMessageItemCell::BVMessageItemCell() : BVBaseTableViewCell(getId({}))
{
    // Rows show no selection highlight; tapping a row opens the conversation instead.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    m_avatar = new ui::ImageView;
    m_avatar->setClipsToBounds(true);
    contentView()->addSubview(m_avatar);
    m_unread = new ui::View;
    m_unread->setBackgroundColor(kUnreadDot);
    m_unread->setCornerRadius(6);
    contentView()->addSubview(m_unread);
    m_time = new ui::Label;
    m_time->setTextColor(kMinorText);
    m_time->setFont(ui::Font::systemFont(12));
    m_time->setTextAlignment(ui::TextAlignment::Right);
    m_time->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_time);
    m_title = new ui::Label;
    m_title->setTextColor(kTitleText);
    m_title->setFont(ui::Font::systemFont(14));
    m_title->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    m_title->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_title);
    m_muted = new ui::ImageView;
    m_muted->setImage(TopBar::packagedImage(QStringLiteral("bv_chat_msg_notip")));
    m_muted->setHidden(true);
    contentView()->addSubview(m_muted);
    m_subtitle = new ui::Label;
    m_subtitle->setTextColor(kMinorText);
    m_subtitle->setFont(ui::Font::systemFont(12));
    m_subtitle->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    m_subtitle->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_subtitle);
    m_separator = new ui::View;
    m_separator->setBackgroundColor(theme::separator());
    contentView()->addSubview(m_separator);
}

void BVMessageItemCell::layoutSubviews()
{
    BVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const double width = bounds.width();
    m_avatar->setFrame(QRectF(10, 10, 40, 40));
    // The 12×12 dot spans x 38 to 50, so it overlaps the top-right corner of the avatar, which
    // spans x 10 to 50.
    m_unread->setFrame(QRectF(50 - 12, 10, 12, 12));
    // The time is measured but capped at 100 wide, and the title takes what is left; with width
    // 375 and a 40-wide time, the time starts at 325 and the title runs from 60 to 315, leaving a
    // 10 gap.
    const double timeWidth = std::min(100.0, m_time->sizeThatFits(QSizeF(100, 20)).width());
    const double timeHeight = QFontMetricsF(m_time->font()).height();
    m_time->setFrame(QRectF(width - 10 - timeWidth, 10, timeWidth, timeHeight));
    const double titleHeight = QFontMetricsF(m_title->font()).height();
    m_title->setFrame(QRectF(60, 10, std::max(0.0, width - 10 - timeWidth - 10 - 60), titleHeight));
    // The muted mark's right edge lines up with the time's, 4 below it.
    m_muted->setFrame(QRectF(width - 10 - 12, 10 + timeHeight + 4, 12, 12));
    // The subtitle leaves room for the muted mark: with width 375 it is 283 wide, ending at 343,
    // and the mark starts at 353.
    m_subtitle->setFrame(QRectF(60, 10 + titleHeight + 5, std::max(0.0, width - 10 - 12 - 10 - 60),
                                QFontMetricsF(m_subtitle->font()).height()));
    m_separator->setFrame(QRectF(0, bounds.height() - 1, width, 1));
}

// Each dynamic_cast of a null pointer yields null, so a null content falls through to the empty
// string, as does any kind other than text, image or voice.
QString BVMessageItemCell::previewOf(const platform::im::RCMessageContent *content)
{
    if (const auto *text = dynamic_cast<const platform::im::RCTextMessage *>(content))
        return text->content();
    if (dynamic_cast<const platform::im::RCImageMessage *>(content))
        return QStringLiteral("[图片]");
    if (dynamic_cast<const platform::im::RCVoiceMessage *>(content))
        return QStringLiteral("[语音]");
    return QString();
}

void BVMessageItemCell::setData(const QVariant &item)
{
    // A variant that holds no conversation leaves the cell as it was.
    if (item.canConvert<RCConversation>())
        setConversation(item.value<RCConversation>());
}

void BVMessageItemCell::setConversation(const RCConversation &conversation)
{
    const QString key = keyOf(conversation);
    // A name not found keeps the one shown for this conversation, never another row's.
    if (key != m_shown)
        m_title->setText(QString());
    m_shown = key;
    // The callbacks may run after the cell is gone or reused: the QPointer makes them do nothing
    // for a destroyed cell, and the key check drops answers meant for an earlier row.
    QPointer<BVMessageItemCell> self(this);
    auto stillShows = [self, key] { return self && self->m_shown == key; };
    RCDRCIMDataSource &source = RCDRCIMDataSource::shareInstance();
    const bool group = conversation.conversationType == ConversationType::Group;
    const QString fallback = QStringLiteral("Images/bv_chat_avatar_2x");
    // The kind's picture at once; this also drops the download a reused cell started for its
    // earlier row.
    BVImageLoader::loadImageViewKeepingPlaceholder(
        m_avatar, QString(), group ? QStringLiteral("Images/bv_chat_msg_list_group_2x") : fallback);
    // On the 40×40 avatar, radius 20 gives a circle for a private conversation and radius 10 a
    // rounded square for a group.
    m_avatar->setCornerRadius(group ? 10 : 20);
    if (group) {
        // A group title reads "群:" plus the group's name. An empty portrait address keeps the
        // group placeholder rather than loading.
        source.getGroupInfoWithGroupId(conversation.targetId, [self, stillShows, fallback](const platform::im::RCGroup &info) {
            if (!stillShows())
                return;
            self->m_title->setText(QStringLiteral("群:%1").arg(info.groupName()));
            if (!info.portraitUri().isEmpty())
                BVImageLoader::loadImageViewKeepingPlaceholder(self->m_avatar, info.portraitUri(), fallback);
        });
    } else {
        source.getUserInfoWithUserId(conversation.targetId, [self, stillShows, fallback](const platform::im::RCUserInfo &info) {
            if (!stillShows())
                return;
            self->m_title->setText(info.name);
            if (!info.portraitUri.isEmpty())
                BVImageLoader::loadImageViewKeepingPlaceholder(self->m_avatar, info.portraitUri, fallback);
        });
    }

    // Both texts are cleared first so that a reused cell whose conversation has no latest message
    // shows none of the earlier row's text.
    m_subtitle->setText(QString());
    m_time->setText(QString());
    if (conversation.lastestMessage) {
        const QString preview = previewOf(conversation.lastestMessage.get());
        if (group) {
            // In a group, the preview is prefixed with the sender's name, which needs its own
            // lookup; the preview is captured by value so the answer can be written later.
            source.getUserInfoWithUserId(conversation.senderUserId, [self, stillShows, preview](const platform::im::RCUserInfo &sender) {
                if (stillShows())
                    self->m_subtitle->setText(QStringLiteral("%1:%2").arg(sender.name, preview));
            });
        } else {
            m_subtitle->setText(preview);
        }
        m_time->setText(BVChatHelper::parseTime(conversation.receivedTime));
    }

    // The mark starts hidden and stays hidden if the status call fails. When the service answers 1
    // it stays hidden, and any other value shows it.
    m_muted->setHidden(true);
    RCIMClient::sharedRCIMClient().getConversationNotificationStatus(
        conversation.conversationType, conversation.targetId,
        [self, stillShows](int status) {
            if (stillShows())
                self->m_muted->setHidden(status == 1);
        },
        [](int) {});
    // Only a dot is shown, never the count.
    m_unread->setHidden(conversation.unreadMessageCount == 0);
    // The new time text changes the time's width, which the title's width depends on.
    setNeedsLayout();
}

// The screen.

BVMessageListViewController::BVMessageListViewController() = default;

BVMessageListViewController::~BVMessageListViewController() = default;

void BVMessageListViewController::viewDidLoad()
{
    QBCommonViewController::viewDidLoad();
    view()->setBackgroundColor(theme::groupedBackground());
    configureTopBar();
    topBar().paint(ModuleChrome::forModule(idString()));
    applyChromeButtons(ModuleChrome::forModule(idString()));
    TopBar::paintBackground(view(), ModuleChrome::forModule(idString()).viewBackground);
    topBar().setTitle(QStringLiteral("消息列表"));
    setRightButton();

    const QSizeF screen = platform::Device::current().screenSize();
    ui::View *bar = topBar().view();
    // Without a bar view, the empty label is placed as if the bar ended at 64.
    const double top = bar ? bar->frame().bottom() : 64;
    double paddingBottom = 0;
    // A module missing from the configuration leaves the table with no bottom padding.
    if (const std::optional<PlistModuleListModel> module = Json_Decoder::get_moduleWithId(idString()))
        paddingBottom = module->viewPaddingBottom();
    m_dataTable = accountkit::makeTableBelowBar(*this, this, this, paddingBottom);

    m_noMsgLabel = new ui::Label(QRectF(0, top + 10, screen.width(), 20));
    m_noMsgLabel->setText(QStringLiteral("没有任何消息"));
    m_noMsgLabel->setFont(ui::Font::systemFont(14));
    m_noMsgLabel->setTextColor(kEmptyText);
    m_noMsgLabel->setTextAlignment(ui::TextAlignment::Center);
    m_noMsgLabel->setBackgroundColor(Qt::transparent);
    m_noMsgLabel->setHidden(true);
    view()->addSubview(m_noMsgLabel);

    auto *press = new ui::LongPressGestureRecognizer(platform::guard(this, [this](ui::GestureRecognizer &recognizer) {
        // Acting only on the Began state opens one sheet per press rather than one for each
        // movement of the finger.
        if (recognizer.state() == ui::GestureState::Began && m_dataTable)
            onLongPress(recognizer.locationInView(m_dataTable));
    }));
    press->setMinimumPressDuration(0.8);
    m_dataTable->addGestureRecognizer(press);

    // Incoming messages and connection changes come to this screen from here on; they are handled
    // in onRCIMReceiveMessage and onRCIMConnectionStatusChanged.
    platform::im::RCIM::sharedRCIM().setReceiveMessageDelegate(this);
    platform::im::RCIM::sharedRCIM().setConnectionStatusDelegate(this);
}

void BVMessageListViewController::setRightButton()
{
    // Runs at load and on every appearance. Both the images and the backgrounds are cleared for
    // the normal and highlighted states, so the button shows only the text "通讯录".
    ui::Button *right = topBar().rightButton();
    if (!right)
        return;
    right->setImage(ui::Image(), ui::ControlStateNormal);
    right->setImage(ui::Image(), ui::ControlStateHighlighted);
    right->setBackgroundImage(ui::Image(), ui::ControlStateNormal);
    right->setBackgroundImage(ui::Image(), ui::ControlStateHighlighted);
    right->setTitle(QStringLiteral("通讯录"), ui::ControlStateNormal);
    right->titleLabel()->setFont(ui::Font::systemFont(14));
    right->setHidden(false);
}

void BVMessageListViewController::viewWillAppear(bool animated)
{
    // The base screen's own appearance step (the root screen's weather and avatar) is not this
    // screen's: its bar's right button is the address book.
    ui::ViewController::viewWillAppear(animated);
    setRightButton();
    // For a logged-in member, the tip is removed and the table shown before sign-in starts. The
    // loading indicator is hidden on either outcome: a non-zero code shows the service's message,
    // and 0 reloads the list.
    if (MemberSession::shared().hasLogined()) {
        if (m_bvTipView) {
            m_bvTipView->removeFromSuperview();
            m_bvTipView->deleteLater();
            m_bvTipView = nullptr;
        }
        m_dataTable->setHidden(false);
        loadState().showLoading(view());
        BVChatHelper::loginIMServerFor(this, [this](int code, const QString &message) {
            loadState().hideLoading();
            if (code != 0)
                notice().show(QString(), message);
            else
                reloadList();
        });
        return;
    }
    showLoginPrompt();
}

void BVMessageListViewController::showLoginPrompt()
{
    // The tip is built once and reused. It is placed beneath the top bar so the bar stays on top,
    // and tapping it goes to login.
    if (!m_bvTipView) {
        m_bvTipView = new BVTipView(view()->bounds(), BVTipView::LoginNeeded, topBar().navColor(),
                                    platform::guard(this, [this](BVTipView *, qint64) { pushLogin(); }));
        if (ui::View *bar = topBar().view())
            view()->insertSubviewBelow(m_bvTipView, bar);
        else
            view()->addSubview(m_bvTipView);
    }
    m_bvTipView->showByType(BVTipView::LoginNeeded);
    m_bvTipView->setHidden(false);
    m_dataTable->setHidden(true);
}

void BVMessageListViewController::pushLogin()
{
    Navigator::show(Navigator::navigateToVipLoginControlleWithBlock([] {}), this);
}

void BVMessageListViewController::reloadList()
{
    // Counted on every reload, including ones that find no conversations.
    ++m_reloadCount;
    m_messageItems = BVChatHelper::getConversionList();
    if (m_noMsgLabel)
        m_noMsgLabel->setHidden(!m_messageItems.isEmpty());
    if (m_dataTable)
        m_dataTable->reloadData();
}

void BVMessageListViewController::onRCIMReceiveMessage(const platform::im::RCMessage &, int left)
{
    // left is how many messages of the batch are still to come, so a batch of 5 arriving with left
    // 4, 3, 2, 1, 0 reloads once, on the last. The reload is posted because this may run on a
    // service thread, and the QPointer skips it if the screen is gone.
    if (left != 0)
        return;
    QPointer<BVMessageListViewController> self(this);
    platform::Scheduler::instance().postFromAnyThread([self] {
        if (self)
            self->reloadList();
    });
}

void BVMessageListViewController::onRCIMConnectionStatusChanged(ConnectionStatus status)
{
    // Every other connection status is ignored here.
    if (status != ConnectionStatus::SignedInElsewhere)
        return;
    QPointer<BVMessageListViewController> self(this);
    platform::Scheduler::instance().postFromAnyThread([self] {
        if (self)
            self->signedInElsewhere();
    });
}

void BVMessageListViewController::signedInElsewhere()
{
    ui::AlertView::present(QStringLiteral("提示"), QStringLiteral("您的帐号在别的设备上登录，您被迫下线！"), QStringLiteral("知道了"));
    // After the alert, the navigation returns to the root screen, animated.
    Navigator::popToRoot(this, true);
}

void BVMessageListViewController::didTopRightButtonTouched(ui::Button *)
{
    // The address book opens only for a logged-in member; anyone else is sent to login.
    if (MemberSession::shared().hasLogined())
        Navigator::open(ScreenRoute(QStringLiteral("BVMyFriendsViewController")), this);
    else
        pushLogin();
}

int BVMessageListViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_messageItems.size());
}

ui::TableViewCell *BVMessageListViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<BVMessageItemCell *>(tableView.dequeueReusableCell(BVMessageItemCell::getId({})));
    if (!cell)
        cell = new BVMessageItemCell;
    // A row outside the list gets a cell with whatever it last showed.
    if (indexPath.row >= 0 && indexPath.row < m_messageItems.size())
        cell->setConversation(m_messageItems.at(indexPath.row));
    return cell;
}

double BVMessageListViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return BVMessageItemCell::getHeight({});
}

void BVMessageListViewController::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < m_messageItems.size()) {
        const RCConversation &conversation = m_messageItems.at(indexPath.row);
        // The conversation screen receives the target id and the type as an int.
        Navigator::open(ScreenRoute(QStringLiteral("BVConversionViewController"))
                            .withParameters(ConversationScreen { conversation.targetId, int(conversation.conversationType) }),
                        this);
    }
    tableView.deselectRow(indexPath, true);
}

void BVMessageListViewController::onLongPress(const QPointF &pointInTable)
{
    const std::optional<ui::IndexPath> row = m_dataTable->indexPathForRowAtPoint(pointInTable);
    // A press on no row, or on a row past the list's end, opens no sheet.
    if (!row || row->row >= m_messageItems.size())
        return;
    m_selectedIndexPath = row;
    const bool unread = m_messageItems.at(row->row).unreadMessageCount != 0;
    const QString key = keyOf(m_messageItems.at(row->row));
    QStringList others;
    // The mark-read entry is offered only while the conversation has unread messages. The handler
    // treats index 0 as the delete entry and 1 as mark read.
    if (unread)
        others << QStringLiteral("消息设为已读");
    auto *sheet = new ui::ActionSheet(
        QStringLiteral("操作"), QStringLiteral("取消"), QStringLiteral("删除会话"), others,
        platform::guard(this, [this, key](int index) {
            // The rows may have been reloaded while the sheet was up: act on the conversation
            // that was pressed, wherever it is now.
            int at = -1;
            // Keys are unique per conversation, so at most one row matches.
            for (int i = 0; i < m_messageItems.size(); ++i) {
                if (keyOf(m_messageItems.at(i)) == key)
                    at = i;
            }
            if (at < 0)
                return;
            // A reference into the list, so clearing the unread count below changes the stored row
            // itself.
            RCConversation &conversation = m_messageItems[at];
            const ui::IndexPath path { 0, at };
            if (index == 0) {
                // The service, then the list, then the table: the list must already be one shorter
                // when the table deletes the row, because numberOfRows reads it.
                RCIMClient::sharedRCIMClient().removeConversation(conversation.conversationType, conversation.targetId);
                m_messageItems.removeAt(at);
                m_dataTable->deleteRows({ path }, ui::TableViewRowAnimation::Right);
            } else if (index == 1 && conversation.unreadMessageCount != 0) {
                RCIMClient::sharedRCIMClient().clearMessagesUnreadStatus(conversation.conversationType, conversation.targetId);
                conversation.unreadMessageCount = 0;
                m_dataTable->reloadRows({ path }, ui::TableViewRowAnimation::Fade);
            }
        }));
    // If the sheet cannot be shown, it is deleted here.
    if (!sheet->show())
        delete sheet;
}
