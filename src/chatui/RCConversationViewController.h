#pragma once

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Scheduler.h"
#include "platform/tables/TableView.h"
#include "platform/text/TextField.h"
#include "platform/navigation/ViewController.h"
#include "platform/im/ImTypes.h"
#include "chatui/RCChatInputBar.h"
#include "chatui/RCEmojiBoardView.h"
#include "chatui/RCPluginBoardView.h"
#include "chatui/RCMessageCell.h"
#include "platform/vendor/ImagePickerController.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>

namespace platform::im {

// The service's chat screen for one private or group conversation: the messages from this
// device's store (the latest page, older pages when the member scrolls to the top), new ones as
// they are stored, an input bar that sends text and keeps the unsent text as the conversation's
// draft, an emoji board and the extension board (album, camera, location and, in a private
// conversation, a call). The conversation is marked read while the screen is shown.
//
// Members' names and portraits come from the service's user information source, asked again
// each time the list reloads. An app's subclass adds its own top bar and reacts through the
// hooks below.
class RCConversationViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    // How many messages a page holds (the first and each older one).
    static constexpr int kPageSize = 20;
    // The longest side of a picture sent from the album or the camera.
    static constexpr int kImageMaxSide = 1280;
    static inline const QString kNoCallServiceText = QStringLiteral("当前没有可用的通话服务");
    static inline const QString kNoLocationServiceText = QStringLiteral("当前没有可用的位置服务");

    RCConversationViewController();
    RCConversationViewController(ConversationType type, const QString &targetId);
    ~RCConversationViewController() override;

    ConversationType conversationType() const { return m_conversationType; }
    void setConversationType(ConversationType type) { m_conversationType = type; }
    QString targetId() const { return m_targetId; }
    void setTargetId(const QString &targetId) { m_targetId = targetId; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The views the service draws.
    ui::TableView *conversationMessageCollectionView() const { return m_table.data(); }
    RCChatInputBar *chatSessionInputBarControl() const { return m_inputBar.data(); }
    RCPluginBoardView *pluginBoardView() const { return m_pluginBoard.data(); }
    // None until the emoji board was first shown.
    RCEmojiBoardView *emojiBoardView() const { return m_emojiBoard.data(); }
    const QList<RCMessageModel> &conversationDataRepository() const { return m_models; }

    // Hooks for the app's screen.
    // Back: keeps the trimmed unsent text as the conversation's draft (clears it when blank).
    virtual void leftBarButtonItemPressed();
    virtual void rightBarButtonItemClicked() {}
    virtual void didTapCellPortrait(const QString &userId) { Q_UNUSED(userId); }
    // A message row about to be shown (after it was filled).
    virtual void willDisplayConversationTableCell(RCMessageBaseCell *cell, const ui::IndexPath &indexPath)
    {
        Q_UNUSED(cell);
        Q_UNUSED(indexPath);
    }
    // Fetches a picture at an address into the view (portraits and received pictures); the
    // service has no downloader of its own, so without an override they stay blank.
    virtual void loadImage(ui::ImageView *view, const QString &address)
    {
        Q_UNUSED(view);
        Q_UNUSED(address);
    }

    // Before a message is sent: the content to send, or null to send nothing (a typed text then
    // stays in the input).
    virtual std::shared_ptr<const RCMessageContent> willSendMessage(std::shared_ptr<const RCMessageContent> content)
    {
        return content;
    }
    // A message the member sent, as the service answered it (Sending, or Failed and stored with
    // its mark; one the service could not store has no id).
    virtual void didSendMessage(const RCMessage &message) { Q_UNUSED(message); }

    // Reads the conversation from the store again: the latest page, and the draft when nothing
    // is typed (the member's store may have opened after the screen was made).
    void reloadFromStore();

    // Asks the information source again for the members shown, at the next fill of each row
    // (the names may have changed: a group's nickname map came or went).
    void resetUserInfoCache() { m_asked.clear(); }

    // What the input bar's return key and the emoji board's send key do.
    void sendTypedText();
    // What the failure mark of a message does: the stored message goes out again (once, however
    // often the mark is tapped).
    void resendMessage(qint64 messageId);
    // What the extension board's tiles do.
    virtual void pluginBoardItemTapped(int tag);
    // Shows the emoji board or the extension board under the input bar (or neither).
    enum class Board { None, Emoji, Plugin };
    void showBoard(Board board);
    Board shownBoard() const { return m_board; }

    // Table
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    bool didFinishPickingMedia(ui::ImagePickerController &picker, const ui::ImagePickerMediaInfo &info) override;

private:
    void loadLatest();
    void loadOlder();
    void messagesChanged(const QList<qint64> &ids);
    void appendOrReplace(const RCMessage &message);
    void showSent(const RCMessage &message);
    RCMessageModel modelFor(const RCMessage &message, qint64 previousTime) const;
    void refreshTimes();
    void askUser(const QString &userId);
    void scrollToBottom();
    void markRead();
    void layoutBottom(double keyboardHeight);
    void followKeyboard(const platform::Notification &notification, bool shown);
    void openPicker(ui::ImagePickerSourceType source);
    void sendPicture(const QImage &picture);
    void fillPluginBoard();
    void makeEmojiBoard();

    ConversationType m_conversationType { ConversationType::Private };
    QString m_targetId;
    QPointer<ui::TableView> m_table;
    QPointer<RCChatInputBar> m_inputBar;
    QPointer<RCEmojiBoardView> m_emojiBoard;
    QPointer<RCPluginBoardView> m_pluginBoard;
    Board m_board { Board::None };
    double m_keyboardHeight { 0 };
    QList<RCMessageModel> m_models;
    QList<RCMessageCellLayout> m_layouts;
    double m_layoutWidth { 0 };
    bool m_hasOlder { true };
    bool m_shown { false };
    // Names and portraits the information source answered since the last reload.
    QHash<QString, RCUserInfo> m_users;
    QSet<QString> m_asked;
    ScheduledHandle m_reloadSoon;
    ObserverToken m_messagesObserver;
    ObserverToken m_showObserver;
    ObserverToken m_hideObserver;
};

} // namespace platform::im
