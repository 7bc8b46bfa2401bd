/*
 * Runs one conversation screen. The messages read from RCIMClient are kept in m_models, each with
 * a computed time label, and m_layouts caches one cell layout per model for the current table
 * width. The table's data-source and delegate methods read those two lists. The store's change
 * notice, the send and resend paths, and paging all edit m_models, recompute the time labels, and
 * reload the table. Keyboard notices and the two board keys decide where the input bar sits,
 * through layoutBottom. Sender names and portraits are fetched lazily per user into m_users.
 * viewDidLoad must run before anything that touches m_table or m_inputBar.
 */
#include "chatui/RCConversationViewController.h"

#include "chatui/RCChatInputBar.h"
#include "chatui/RCEmojiBoardView.h"
#include "chatui/RCPluginBoardView.h"
#include "platform/im/RCIM.h"
#include "platform/im/RCIMClient.h"
#include "platform/overlays/AlertView.h"
#include "platform/runtime/Guard.h"
#include "platform/text/Keyboard.h"
#include "platform/views/Animation.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>

#include <algorithm>

namespace platform::im {
namespace {

const QColor kBackgroundColor(0xeb, 0xeb, 0xeb);

// Sent messages use their sentTime as it is; any other message's negative sentTime is treated as
// 0.
qint64 timeOf(const RCMessage &message)
{
    return message.messageDirection == MessageDirection::Send ? message.sentTime : std::max(message.sentTime, qint64(0));
}

// Maps a layout kind to one of the reuse identifiers registered in viewDidLoad, falling back to
// the text cell.
QString cellIdentifier(RCMessageCellLayout::Kind kind)
{
    switch (kind) {
    case RCMessageCellLayout::Kind::Text:
        return RCTextMessageCell::kIdentifier;
    case RCMessageCellLayout::Kind::Image:
        return RCImageMessageCell::kIdentifier;
    case RCMessageCellLayout::Kind::Voice:
        return RCVoiceMessageCell::kIdentifier;
    case RCMessageCellLayout::Kind::Tip:
        return RCTipMessageCell::kIdentifier;
    }
    return RCTextMessageCell::kIdentifier;
}

} // namespace

RCConversationViewController::RCConversationViewController() = default;

RCConversationViewController::RCConversationViewController(ConversationType type, const QString &targetId)
    : m_conversationType(type), m_targetId(targetId)
{
}

RCConversationViewController::~RCConversationViewController() = default;

void RCConversationViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(kBackgroundColor);
    const double W = view()->width();
    const double H = view()->height();

    // The table takes the whole view above the input bar; layoutBottom resizes it later.
    m_table = new ui::TableView(QRectF(0, 0, W, H - RCChatInputBar::kHeight));
    m_table->setBackgroundColor(kBackgroundColor);
    m_table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_table->setAllowsSelection(false);
    m_table->registerClass([] { return new RCTextMessageCell; }, RCTextMessageCell::kIdentifier);
    m_table->registerClass([] { return new RCImageMessageCell; }, RCImageMessageCell::kIdentifier);
    m_table->registerClass([] { return new RCVoiceMessageCell; }, RCVoiceMessageCell::kIdentifier);
    m_table->registerClass([] { return new RCTipMessageCell; }, RCTipMessageCell::kIdentifier);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    view()->addSubview(m_table);

    m_inputBar = new RCChatInputBar(QRectF(0, H - RCChatInputBar::kHeight, W, RCChatInputBar::kHeight));
    view()->addSubview(m_inputBar);
    ui::TextField *field = m_inputBar->inputTextField();
    // The return key sends what is typed.
    field->shouldReturn = platform::guard(this, [this] {
        sendTypedText();
        return false;
    });
    // Starting to type closes any open board so that the keyboard takes its place.
    field->didBeginEditing = platform::guard(this, [this] {
        if (m_board != Board::None)
            showBoard(Board::None);
    });
    // The saved draft comes back when the screen loads.
    field->setText(RCIMClient::sharedRCIMClient().getTextMessageDraft(m_conversationType, m_targetId));
    // Each key toggles its board: a tap while that board is shown closes it, and a tap while the
    // other board is shown switches boards.
    m_inputBar->emojiButton()->onTouchUpInside = platform::guard(this, [this] {
        showBoard(m_board == Board::Emoji ? Board::None : Board::Emoji);
    });
    m_inputBar->additionalButton()->onTouchUpInside = platform::guard(this, [this] {
        showBoard(m_board == Board::Plugin ? Board::None : Board::Plugin);
    });


    // Starts hidden, just below the view's bottom edge, until layoutBottom moves it into place.
    m_pluginBoard = new RCPluginBoardView(QRectF(0, H, W, RCPluginBoardView::kHeight));
    m_pluginBoard->setHidden(true);
    m_pluginBoard->onItemTapped = platform::guard(this, [this](int tag) { pluginBoardItemTapped(tag); });
    fillPluginBoard();
    view()->addSubview(m_pluginBoard);

    // Listens for stored-message changes for the screen's whole lifetime. The notice's
    // "messageIds" list is converted to 64-bit ids and passed to messagesChanged.
    m_messagesObserver = NotificationCenter::defaultCenter().addObserver(
        RCIMClient::kMessagesChangedNotification,
        platform::guard(this,
                        [this](const Notification &note) {
                            QList<qint64> ids;
                            for (const QVariant &id : note.userInfo.value(QStringLiteral("messageIds")).toList())
                                ids << id.toLongLong();
                            messagesChanged(ids);
                        }),
        &RCIMClient::sharedRCIMClient());
    // Comes last because it needs the table built above.
    loadLatest();
}

void RCConversationViewController::makeEmojiBoard()
{
    const double W = view()->width();
    const double H = view()->height();
    // Like the plugin board, it starts hidden below the view. It is only built when showBoard
    // first asks for it.
    m_emojiBoard = new RCEmojiBoardView(QRectF(0, H, W, RCEmojiBoardView::kHeight));
    m_emojiBoard->setHidden(true);
    m_emojiBoard->onEmoji = platform::guard(this, [this](const QString &emoji) {
        ui::TextField *input = m_inputBar->inputTextField();
        // The emoji is always added at the end of the text, wherever the cursor is.
        input->setText(input->text() + emoji);
    });
    m_emojiBoard->onDelete = platform::guard(this, [this] {
        ui::TextField *input = m_inputBar->inputTextField();
        QString text = input->text();
        if (text.isEmpty())
            return;
        // An emoji may be a surrogate pair or carry a variation selector: take the whole of it.
        qsizetype cut = text.size() - 1;
        if (cut > 0 && text.at(cut) == QChar(0xfe0f))
            --cut;
        if (cut > 0 && text.at(cut).isLowSurrogate())
            --cut;
        input->setText(text.left(cut));
    });
    m_emojiBoard->onSend = platform::guard(this, [this] { sendTypedText(); });
    view()->addSubview(m_emojiBoard);
}

void RCConversationViewController::fillPluginBoard()
{
    // Album, camera and location tiles always appear; the call tile appears only in a private
    // conversation.
    m_pluginBoard->insertItem(QStringLiteral("▦"), QStringLiteral("相册"), RCPluginBoardView::kAlbumTag);
    m_pluginBoard->insertItem(QStringLiteral("◉"), QStringLiteral("拍照"), RCPluginBoardView::kCameraTag);
    m_pluginBoard->insertItem(QStringLiteral("⌖"), QStringLiteral("位置"), RCPluginBoardView::kLocationTag);
    if (m_conversationType == ConversationType::Private)
        m_pluginBoard->insertItem(QStringLiteral("☏"), QStringLiteral("语音通话"), RCPluginBoardView::kAudioCallTag);
}

void RCConversationViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Set before markRead, which does nothing unless the screen is shown.
    m_shown = true;
    resetUserInfoCache();
    // Keyboard notices are followed only while the screen is shown; viewWillDisappear drops both
    // tokens.
    m_showObserver = NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::WillShowNotification,
        platform::guard(this, [this](const Notification &note) { followKeyboard(note, true); }));
    m_hideObserver = NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::WillHideNotification,
        platform::guard(this, [this](const Notification &note) { followKeyboard(note, false); }));
    markRead();
}

void RCConversationViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // The conversation is marked read again once the screen is fully shown.
    markRead();
}

void RCConversationViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    m_shown = false;
    m_showObserver = {};
    m_hideObserver = {};
    // Ends editing so that the keyboard goes away with the screen.
    view()->endEditing();
}

void RCConversationViewController::leftBarButtonItemPressed()
{
    // Before viewDidLoad there is no input bar and so no draft to keep.
    if (!m_inputBar)
        return;
    RCIMClient &client = RCIMClient::sharedRCIMClient();
    const QString draft = m_inputBar->inputTextField()->text().trimmed();
    if (draft.isEmpty())
        client.clearTextMessageDraft(m_conversationType, m_targetId);
    else
        client.saveTextMessageDraft(m_conversationType, m_targetId, draft);
}

void RCConversationViewController::markRead()
{
    // Messages that arrive while the screen is hidden stay unread.
    if (m_shown)
        RCIMClient::sharedRCIMClient().clearMessagesUnreadStatus(m_conversationType, m_targetId);
}

// Builds a model for one message. The time label is set only when showsTime accepts the gap from
// the previous message's time, and it is worded relative to the scheduler's current time.
RCMessageModel RCConversationViewController::modelFor(const RCMessage &message, qint64 previousTime) const
{
    RCMessageModel model;
    model.message = message;
    const qint64 time = timeOf(message);
    if (RCMessageCellLayout::showsTime(previousTime, time))
        model.timeText = RCMessageCellLayout::timeText(time, Scheduler::instance().currentDateTime().toMSecsSinceEpoch());
    return model;
}

// Recomputes each row's time label from the row before it, starting from 0 for the first row.
// Clearing m_layouts makes heightForRow rebuild every layout, because the counts then differ.
void RCConversationViewController::refreshTimes()
{
    qint64 previous = 0;
    for (RCMessageModel &model : m_models) {
        const RCMessageModel fresh = modelFor(model.message, previous);
        model.timeText = fresh.timeText;
        previous = timeOf(model.message);
    }
    m_layouts.clear();
}

void RCConversationViewController::loadLatest()
{
    const QList<RCMessage> messages = RCIMClient::sharedRCIMClient().getLatestMessages(m_conversationType, m_targetId, kPageSize);
    // A full page means older messages may exist. If exactly kPageSize messages exist in all, the
    // next loadOlder gets an empty page and turns this off.
    m_hasOlder = messages.size() == kPageSize;
    m_models.clear();
    for (const RCMessage &message : messages)
        m_models.append(RCMessageModel { message, QString(), QString(), QString() });
    refreshTimes();
    m_table->reloadData();
    scrollToBottom();
}

void RCConversationViewController::loadOlder()
{
    if (!m_hasOlder || m_models.isEmpty())
        return;
    const QList<RCMessage> older = RCIMClient::sharedRCIMClient().getHistoryMessages(
        m_conversationType, m_targetId, m_models.first().message.messageId, kPageSize);
    m_hasOlder = older.size() == kPageSize;
    if (older.isEmpty())
        return;
    const double before = m_table->contentSize().height();
    // Prepending from the page's last item to its first keeps the page's own order in front of the
    // rows already shown.
    for (qsizetype i = older.size() - 1; i >= 0; --i)
        m_models.prepend(RCMessageModel { older.at(i), QString(), QString(), QString() });
    refreshTimes();
    m_table->reloadData();
    // The rows the member was reading stay where they were.
    const double added = m_table->contentSize().height() - before;
    // For example, if the content grows from 800 to 1400 points while the offset is 0, the offset
    // becomes 600 and the same rows stay in view.
    m_table->setContentOffset(QPointF(0, m_table->contentOffset().y() + added));
}

void RCConversationViewController::scrollToBottom()
{
    if (m_models.isEmpty())
        return;
    m_table->scrollToRow(ui::IndexPath(0, int(m_models.size() - 1)), ui::TableViewScrollPosition::Bottom, false);
}

void RCConversationViewController::messagesChanged(const QList<qint64> &ids)
{
    bool changed = false;
    bool arrived = false;
    for (qint64 id : ids) {
        const std::optional<RCMessage> message = RCIMClient::sharedRCIMClient().getMessage(id);
        // Ignores ids that are no longer in the store or that belong to another conversation.
        if (!message || message->conversationType != m_conversationType || message->targetId != m_targetId)
            continue;
        // Checked before appendOrReplace, so that only received messages new to this list count as
        // arrivals.
        const bool known = std::any_of(m_models.begin(), m_models.end(),
                                       [id](const RCMessageModel &model) { return model.message.messageId == id; });
        arrived = arrived || (!known && message->messageDirection == MessageDirection::Receive);
        appendOrReplace(*message);
        changed = true;
    }
    if (!changed)
        return;
    refreshTimes();
    m_table->reloadData();
    scrollToBottom();
    // Only the arrival of new received messages marks the conversation read again.
    if (arrived)
        markRead();
}

void RCConversationViewController::appendOrReplace(const RCMessage &message)
{
    for (RCMessageModel &model : m_models) {
        // A message with id 0 was never stored, so it never matches a row and is always appended.
        if (model.message.messageId == message.messageId && message.messageId != 0) {
            model.message = message;
            return;
        }
    }
    m_models.append(RCMessageModel { message, QString(), QString(), QString() });
}

void RCConversationViewController::reloadFromStore()
{
    // Before viewDidLoad there is no table and nothing to reload.
    if (!m_table)
        return;
    loadLatest();
    ui::TextField *input = m_inputBar->inputTextField();
    if (input->text().isEmpty())
        input->setText(RCIMClient::sharedRCIMClient().getTextMessageDraft(m_conversationType, m_targetId));
}

void RCConversationViewController::sendTypedText()
{
    ui::TextField *input = m_inputBar->inputTextField();
    const QString text = input->text().trimmed();
    if (text.isEmpty())
        return;
    // The hook may swap the content or cancel the send.
    const std::shared_ptr<const RCMessageContent> content = willSendMessage(std::make_shared<RCTextMessage>(text));
    if (!content)
        return;
    RCIMClient &client = RCIMClient::sharedRCIMClient();
    const RCMessage message = client.sendMessage(m_conversationType, m_targetId, content, QString(), {}, {});
    // The hook hears about every attempt, including failed and unstored ones.
    didSendMessage(message);
    // A text the service could not keep stays where the member typed it.
    if (message.messageId == 0)
        return;
    input->setText(QString());
    client.clearTextMessageDraft(m_conversationType, m_targetId);
    // The row appears at once. When the store's change notice later brings the same id,
    // appendOrReplace replaces the row instead of adding a second one.
    showSent(message);
}

void RCConversationViewController::showSent(const RCMessage &message)
{
    appendOrReplace(message);
    refreshTimes();
    m_table->reloadData();
    scrollToBottom();
}

void RCConversationViewController::resendMessage(qint64 messageId)
{
    RCIMClient &client = RCIMClient::sharedRCIMClient();
    // If the resend is refused, the row keeps its failure mark.
    if (!client.resendMessage(messageId, {}, {}))
        return;
    // The row loses its mark at once; the store's change notice follows.
    if (const std::optional<RCMessage> message = client.getMessage(messageId)) {
        appendOrReplace(*message);
        // The row keeps its existing time label because only the message is swapped and
        // refreshTimes is not called.
        m_table->reloadData();
    }
}

void RCConversationViewController::askUser(const QString &userId)
{
    // Each user is asked at most once until resetUserInfoCache clears m_asked.
    if (userId.isEmpty() || m_asked.contains(userId))
        return;
    m_asked.insert(userId);
    RCIMUserInfoDataSource *source = RCIM::sharedRCIM().userInfoDataSource();
    if (!source)
        return;
    // An answer that comes while the cell is being filled is used at once; a later one (from a
    // server or another thread) refreshes the list once on the main thread.
    auto filling = std::make_shared<bool>(true);
    QPointer<RCConversationViewController> self(this);
    source->getUserInfoWithUserId(userId, [self, filling, userId](const RCUserInfo &user) {
        auto apply = [self, filling, userId, user] {
            if (!self)
                return;
            const RCUserInfo old = self->m_users.value(userId);
            self->m_users.insert(userId, user);
            if (*filling || (old.name == user.name && old.portraitUri == user.portraitUri))
                return;
            // While a reload is already pending, later answers join it instead of scheduling
            // another.
            if (!self->m_reloadSoon.isPending())
                self->m_reloadSoon = Scheduler::instance().after(0, guard(self.data(), [raw = self.data()] {
                                                                     if (raw->m_table)
                                                                         raw->m_table->reloadData();
                                                                 }));
        };
        // Answers given off the main thread are posted to it before m_users is touched.
        if (Scheduler::isMainThread())
            apply();
        else
            Scheduler::instance().postFromAnyThread(apply);
    });
    *filling = false;
}

int RCConversationViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_models.size());
}

double RCConversationViewController::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    if (row < 0 || row >= m_models.size())
        return 0;
    // All layouts are rebuilt when the table width changes or when the count no longer matches,
    // for example after refreshTimes cleared them.
    if (m_layoutWidth != tableView.width() || m_layouts.size() != m_models.size()) {
        m_layoutWidth = tableView.width();
        m_layouts.clear();
        m_layouts.reserve(m_models.size());
        for (const RCMessageModel &model : m_models)
            m_layouts.append(RCMessageCellLayout::make(model, m_layoutWidth));
    }
    return m_layouts.at(row).height;
}

ui::TableViewCell *RCConversationViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    // Called for its side effect: it makes sure m_layouts covers this row.
    heightForRow(tableView, indexPath);
    // value() gives empty defaults for a row out of range, so this line cannot fail on a bad
    // index.
    RCMessageModel model = m_models.value(row);
    const RCMessageCellLayout layout = m_layouts.value(row);
    auto *cell = static_cast<RCMessageBaseCell *>(tableView.dequeueReusableCell(cellIdentifier(layout.kind), indexPath));
    // Tip rows have no sender, so no user is asked for and no name or portrait is filled.
    if (layout.kind != RCMessageCellLayout::Kind::Tip) {
        // askUser may answer synchronously, in which case the next line already sees the name.
        askUser(model.message.senderUserId);
        const RCUserInfo user = m_users.value(model.message.senderUserId);
        model.nickname = user.name;
        model.portraitUri = user.portraitUri;
    }
    // Handlers are set again on every fill because cells are reused across rows.
    if (auto *imageCell = qobject_cast<RCImageMessageCell *>(cell))
        imageCell->loadImage = guard(this, [this](ui::ImageView *view, const QString &address) { loadImage(view, address); });
    cell->setDataModel(model, layout);
    if (auto *messageCell = qobject_cast<RCMessageCell *>(cell)) {
        messageCell->onPortraitTapped = guard(this, [this](const QString &userId) { didTapCellPortrait(userId); });
        messageCell->onResendTapped = guard(this, [this](qint64 messageId) { resendMessage(messageId); });
        if (!model.portraitUri.isEmpty())
            loadImage(messageCell->portraitImageView(), model.portraitUri);
    }
    return cell;
}

void RCConversationViewController::willDisplayCell(ui::TableView &, ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    if (auto *messageCell = qobject_cast<RCMessageBaseCell *>(cell))
        willDisplayConversationTableCell(messageCell, indexPath);
}

void RCConversationViewController::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    // Pulled to the top: the page before the oldest shown, once the scroll has been handled.
    if (scrollView.contentOffset().y() < 1 && m_hasOlder && !m_models.isEmpty() && scrollView.isDragging())
        Scheduler::instance().post(guard(this, [this] { loadOlder(); }));
}

void RCConversationViewController::showBoard(Board board)
{
    // The emoji board is made the first time it is asked for: most conversations never show it.
    if (board == Board::Emoji && !m_emojiBoard)
        makeEmojiBoard();
    m_board = board;
    // A board replaces the keyboard.
    if (board != Board::None)
        view()->endEditing();
    // With no board, the bar goes back above the keyboard if it is still up. With a board, the
    // keyboard is being dismissed, so only the board's height counts.
    layoutBottom(board == Board::None ? m_keyboardHeight : 0);
}

void RCConversationViewController::layoutBottom(double keyboardHeight)
{
    if (!m_table)
        return;
    const double W = view()->width();
    const double H = view()->height();
    const double boardHeight = m_board == Board::Emoji ? RCEmojiBoardView::kHeight
        : m_board == Board::Plugin                      ? RCPluginBoardView::kHeight
                                                        : 0;
    // For example, with a 300-point keyboard and a 216-point board, the bar's bottom edge sits 300
    // points above the view's bottom.
    const double below = std::max(keyboardHeight, boardHeight);
    const double barTop = H - below - RCChatInputBar::kHeight;
    m_inputBar->setFrame(QRectF(0, barTop, W, RCChatInputBar::kHeight));
    if (m_emojiBoard) {
        m_emojiBoard->setHidden(m_board != Board::Emoji);
        // Both boards always sit at the view's bottom edge; the one not chosen is hidden.
        m_emojiBoard->setFrame(QRectF(0, H - RCEmojiBoardView::kHeight, W, RCEmojiBoardView::kHeight));
    }
    m_pluginBoard->setHidden(m_board != Board::Plugin);
    m_pluginBoard->setFrame(QRectF(0, H - RCPluginBoardView::kHeight, W, RCPluginBoardView::kHeight));
    // The board makes its tiles in its first layout while shown.
    if (m_board == Board::Plugin)
        m_pluginBoard->setNeedsLayout();
    const double top = m_table->frame().top();
    // The table ends at the bar's top, and its height never goes below 0.
    m_table->setFrame(QRectF(0, top, W, std::max(0.0, barTop - top)));
    scrollToBottom();
}

void RCConversationViewController::followKeyboard(const Notification &notification, bool shown)
{
    // Takes the keyboard's height from its end frame; a hiding keyboard counts as 0.
    m_keyboardHeight = shown ? notification.userInfo.value(ui::Keyboard::FrameEndKey).toRectF().height() : 0;
    // A keyboard coming up closes whichever board was shown.
    if (shown)
        m_board = Board::None;
    layoutBottom(m_keyboardHeight);
}

void RCConversationViewController::pluginBoardItemTapped(int tag)
{
    switch (tag) {
    case RCPluginBoardView::kAlbumTag:
        openPicker(ui::ImagePickerSourceType::PhotoLibrary);
        return;
    case RCPluginBoardView::kCameraTag:
        openPicker(ui::ImagePickerSourceType::Camera);
        return;
    case RCPluginBoardView::kLocationTag:
        ui::AlertView::present(QStringLiteral("提示"), kNoLocationServiceText, QStringLiteral("知道了"));
        return;
    case RCPluginBoardView::kAudioCallTag:
        ui::AlertView::present(QStringLiteral("提示"), kNoCallServiceText, QStringLiteral("知道了"));
        return;
    default:
        return;
    }
}

void RCConversationViewController::openPicker(ui::ImagePickerSourceType source)
{
    // A source the device lacks, such as a missing camera, makes the tile do nothing.
    if (!ui::ImagePickerController::isSourceTypeAvailable(source))
        return;
    auto *picker = new ui::ImagePickerController;
    picker->setSourceType(source);
    picker->setDelegate(this);
    presentViewController(picker, true);
}

bool RCConversationViewController::didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info)
{
    // The picker is dismissed only if it is still presented.
    if (picker.presentingViewController())
        picker.dismissViewController(true);
    // The edited image is preferred over the original when there is one.
    const ui::Image picked = info.editedImage.isNull() ? info.originalImage : info.editedImage;
    if (!picked.isNull())
        sendPicture(picked.image());
    return true;
}

void RCConversationViewController::sendPicture(const QImage &picture)
{
    QImage image = picture;
    // For example, a 4000×3000 picture becomes 1280×960; a picture whose longer side is already
    // 1280 or less is kept as it is.
    if (std::max(image.width(), image.height()) > kImageMaxSide)
        image = image.scaled(kImageMaxSide, kImageMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Converts to RGB32 before saving as JPEG at quality 85; if encoding fails, nothing is sent.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 85))
        return;
    auto picked = std::make_shared<RCImageMessage>();
    picked->setOriginalImageData(jpeg);
    // Records the size of the picture as sent, after any scaling.
    picked->setSize(image.width(), image.height());
    const std::shared_ptr<const RCMessageContent> content = willSendMessage(picked);
    if (!content)
        return;
    const RCMessage message =
        RCIMClient::sharedRCIMClient().sendMediaMessage(m_conversationType, m_targetId, content, QString(), {}, {}, {});
    didSendMessage(message);
    // A message the service could not store gets no row.
    if (message.messageId != 0)
        showSent(message);
}

} // namespace platform::im
