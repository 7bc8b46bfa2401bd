#pragma once

#include "shell/QBCommonViewController.h"
#include "widgets/BVBaseTableViewCell.h"
#include "widgets/BVTipView.h"

#include "platform/controls/ImageView.h"
#include "platform/controls/Label.h"
#include "platform/im/RCIMDelegates.h"
#include "platform/im/RCMessage.h"
#include "platform/tables/TableView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <optional>

// One conversation of the list: portrait, name, last message, time, unread dot and muted mark.
// The names come from the information source, which may answer after the cell was reused: an
// answer is written only while the cell still shows the conversation it asked for.
class BVMessageItemCell : public BVBaseTableViewCell {
    Q_OBJECT
public:
    BVMessageItemCell();
    QString className() const override { return QStringLiteral("BVMessageItemCell"); }
    static QString getId(const QVariant &) { return QStringLiteral("cell"); }
    static double getHeight(const QVariant &) { return 60; }
    void setData(const QVariant &item) override;
    void setConversation(const platform::im::RCConversation &conversation);

    // The text of a message in a list: a text's own, "[图片]", "[语音]", else "".
    static QString previewOf(const platform::im::RCMessageContent *content);

    ui::ImageView *avatar() const { return m_avatar.data(); }
    ui::Label *titleLabel() const { return m_title.data(); }
    ui::Label *subtitleLabel() const { return m_subtitle.data(); }
    ui::Label *timeLabel() const { return m_time.data(); }
    ui::View *unreadDot() const { return m_unread.data(); }
    ui::ImageView *mutedMark() const { return m_muted.data(); }

    void layoutSubviews() override;

private:
    // "<type>:<target id>" of the conversation shown.
    QString m_shown;
    QPointer<ui::ImageView> m_avatar;
    QPointer<ui::Label> m_title;
    QPointer<ui::Label> m_subtitle;
    QPointer<ui::Label> m_time;
    QPointer<ui::View> m_unread;
    QPointer<ui::ImageView> m_muted;
    QPointer<ui::View> m_separator;
};

// The conversation list of an "im" module: the member's private and group conversations, the
// latest first. Each time it shows it signs the member in to the chat service (or asks a member
// who is not signed in to log in) and reloads; a completed batch of incoming messages reloads it
// once; the account signed in elsewhere ends in an alert and the root screen.
class BVMessageListViewController : public QBCommonViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public platform::im::RCIMReceiveMessageDelegate,
                                    public platform::im::RCIMConnectionStatusDelegate {
    Q_OBJECT
public:
    BVMessageListViewController();
    ~BVMessageListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didTopRightButtonTouched(ui::Button *sender) override;

    void reloadList();
    const QList<platform::im::RCConversation> &messageItems() const { return m_messageItems; }
    ui::TableView *dataTable() const { return m_dataTable.data(); }
    ui::Label *noMsgLabel() const { return m_noMsgLabel.data(); }
    BVTipView *bvTipView() const { return m_bvTipView.data(); }
    // How many times the list was read from the service (for the batch rule).
    int reloadCount() const { return m_reloadCount; }

    // Service delegates; they may be called on the service's threads.
    void onRCIMReceiveMessage(const platform::im::RCMessage &message, int left) override;
    void onRCIMConnectionStatusChanged(platform::im::ConnectionStatus status) override;

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

private:
    void setRightButton();
    void showLoginPrompt();
    void pushLogin();
    void onLongPress(const QPointF &pointInTable);
    void signedInElsewhere();

    QList<platform::im::RCConversation> m_messageItems;
    QPointer<ui::TableView> m_dataTable;
    QPointer<ui::Label> m_noMsgLabel;
    QPointer<BVTipView> m_bvTipView;
    std::optional<ui::IndexPath> m_selectedIndexPath;
    int m_reloadCount { 0 };
};
