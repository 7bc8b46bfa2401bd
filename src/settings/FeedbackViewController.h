/*
 * Declares the feedback controller. It serves as data source and delegate of its own table,
 * delegate of the input field, and delegate of the table's refresh header. Its rows sit in a
 * TableRows list that pareserData replaces and addMessageWithContent appends to. Two request
 * handles hold the list and send requests, two observer tokens hold the keyboard registrations,
 * and a flag marks a send in progress.
 */
#pragma once

#include "settings/MessageFrame.h"

#include "shell/QBCommonViewController.h"

#include "core/net/RequestHandle.h"

#include "widgets/KWCoveredTableView.h"
#include "widgets/KWRefreshTableHeaderView.h"

#include "platform/tables/TableRows.h"
#include "platform/tables/TableView.h"
#include "platform/controls/Button.h"
#include "platform/text/TextField.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

// The feedback conversation of this device: the user's messages on the right, the operators'
// replies and a fixed greeting on the left, a pull to refresh, and an input bar that sends a new
// message under the per-install identifier.
class FeedbackViewController : public QBCommonViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate,
                               public KWRefreshTableHeaderDelegate {
    Q_OBJECT
public:
    // Text of the row that pareserData puts first in every rebuilt list.
    static inline const QString kGreeting = QStringLiteral("我是产品经理，有什么建议请发送给我。");
    // Height of the bottom input bar, which is also the space left under the table.
    static constexpr double kBarHeight = 45;

    FeedbackViewController();
    ~FeedbackViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const QList<MessageFrame> &allMessagesFrame() const { return m_messages.rows(); }
    KWCoveredTableView *messageTableView() const { return m_messageTableView.data(); }
    ui::TextField *messageField() const { return m_messageField.data(); }
    ui::View *textBgLabel() const { return m_textBgLabel.data(); }
    ui::Button *sendButton() const { return m_sendButton.data(); }
    // True from the moment a send starts until its reply arrives.
    bool isCommitting() const { return m_isCommitting; }

    void requestMessageData();
    void feedBackClick();
    // Expects the server's data value; only a JSON array replaces the rows.
    void pareserData(const QJsonValue &data);
    static QString getDeviceName();
    void doneLoadingTableViewData(KWRefreshTableHeaderView *view);
    // Adds a user row locally, without a request.
    void addMessageWithContent(const QString &content, const QString &time);

    // Table
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    double heightForHeader(ui::TableView &tableView, int section) override;
    ui::View *viewForHeader(ui::TableView &tableView, int section) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool decelerate) override;

    bool textFieldShouldReturn(ui::TextField &textField) override;

    void refreshTableHeaderDidTriggerRefresh(KWRefreshTableHeaderView *view) override;
    std::optional<bool> refreshTableHeaderDataSourceIsLoading(KWRefreshTableHeaderView *view) override;
    std::optional<QDateTime> refreshTableHeaderDataSourceLastUpdated(KWRefreshTableHeaderView *view) override;

private:
    static MessageFrame frameOf(const Message &message);
    void endPull();
    void followKeyboard(const platform::Notification &notification, bool shown);
    QString appIdText() const;

    // The conversation's rows, bound to the table.
    ui::TableRows<MessageFrame> m_messages;
    QPointer<KWCoveredTableView> m_messageTableView;
    QPointer<ui::TextField> m_messageField;
    QPointer<ui::View> m_textBgLabel;
    QPointer<ui::Button> m_sendButton;
    // Set by feedBackClick and cleared first thing in the send reply.
    bool m_isCommitting { false };
    platform::ObserverToken m_showObserver;
    platform::ObserverToken m_hideObserver;
    // Hold the latest list request and the latest send request; each new request's handle replaces
    // the previous one in its member.
    RequestHandle m_listRequest;
    RequestHandle m_sendRequest;
};
